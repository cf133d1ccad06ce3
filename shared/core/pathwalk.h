#pragma once
// Finding the file that a path names, one name at a time on folder descriptors, so that what was looked at
// is what gets opened, written or renamed. A link in a world-writable sticky folder (as /tmp is) is followed
// only when it belongs to the follower or to the folder's owner: another user's link there would make the
// program read or write a file that its user never named. The system has the same rule, but it can be
// switched off, so it is applied here in every case.
#include <string>
#include <utility>

namespace kv {

// A descriptor that closes itself.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd &&o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd &operator=(Fd &&o) noexcept;
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd();

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// An entry named by its folder's descriptor (fit for the *at calls) and its name there.
struct PathAt {
    Fd dir;
    std::string name;
};

// Walks path and gives the folder and name of what it names. Links on the way and at the end are followed
// (at most 40, else ELOOP); one that the rule above refuses gives EACCES. A last name that does not exist is
// given as it is. A link at the end whose target is missing is given itself, so that a save puts a file in
// its place, as it always has. A path ending in "/", ".", or ".." gives the folder itself with the name ".".
// 0 or the errno value.
int ResolvePath(const std::string &path, PathAt &at);

} // namespace kv
