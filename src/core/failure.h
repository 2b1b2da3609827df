#pragma once

#include <exception>

namespace glyphora {

// Failure codes shown by the error page.
namespace failure_code {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace failure_code

// Raised by any operation that fails; only the error page catches it.
class Failure : public std::exception {
  public:
    explicit Failure(int code) : code_(code) {}
    int code() const { return code_; }
    const char* what() const noexcept override { return "glyphora failure"; }

  private:
    int code_;
};

// Unwinds everything when the program ends (quit confirmed, no mouse, the terminal gone).
struct ProgramEnd {
    int exit_status = 0;
    bool confirmed_quit = false;  // the user said yes: nothing is rescued
};

}  // namespace glyphora
