/*
 * Starts the peer with pipes on its standard input and output and reads one integer port from its
 * output. It then closes that output pipe and keeps the input pipe. The destructor closes the
 * input and reaps the child.
 */
#include "testsupport/peer_server.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace testsupport {

Peer_Server::Peer_Server(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        close(to_child[1]);
        close(from_child[0]);
        execv(program.c_str(), argv.data());
        // 127 reports a failed exec; the parent then reads end of output and sets the port to 0.
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    stdin_ = to_child[1];
    FILE* out = fdopen(from_child[0], "r");
    // fscanf blocks until the peer writes a number or closes its output.
    if (out == nullptr || fscanf(out, "%d", &port_) != 1) port_ = 0;
    if (out) fclose(out);
}

Peer_Server::~Peer_Server() {
    close(stdin_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

}  // namespace testsupport
