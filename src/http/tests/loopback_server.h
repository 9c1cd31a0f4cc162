#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for the client's tests. It serves one
// connection at a time on its own thread and hands every request to a handler, which
// answers through a Reply.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace http_test {

struct Seen_Request {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // lower-cased names
    std::string body;
};

class Reply {
public:
    explicit Reply(int fd, int stop_fd) : fd_(fd), stop_fd_(stop_fd) {}
    // False once the client has gone.
    bool send(std::string_view bytes);
    // A complete response with Content-Length and Connection: close.
    bool respond(int code, std::string_view body, std::string_view extra_headers = "");
    // Holds the connection open without answering until the server stops.
    void stall();

private:
    int fd_;
    int stop_fd_;
};

class Loopback_Server {
public:
    using Handler = std::function<void(const Seen_Request&, Reply&)>;
    explicit Loopback_Server(Handler handler);
    ~Loopback_Server();

    int port() const { return port_; }
    std::string url(std::string_view path) const;
    std::vector<Seen_Request> requests() const;

private:
    void serve();

    Handler handler_;
    int listen_fd_ = -1;
    int stop_pipe_[2] = {-1, -1};
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Seen_Request> seen_;
    std::thread thread_;
};

}  // namespace http_test
