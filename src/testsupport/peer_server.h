#pragma once
// A server that a test runs as a child program (Python's HTTPS server, say): the program
// writes its port on its standard output once it listens and serves until its standard
// input closes.

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

class Peer_Server {
public:
    // Runs `program` with `arguments` and waits until it has written its port.
    Peer_Server(const std::string& program, const std::vector<std::string>& arguments);
    // Closes the peer's standard input and waits for it to end.
    ~Peer_Server();
    Peer_Server(const Peer_Server&) = delete;
    Peer_Server& operator=(const Peer_Server&) = delete;

    // 0 when the program could not be started or wrote no port.
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
