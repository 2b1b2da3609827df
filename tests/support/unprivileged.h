#pragma once

#include <filesystem>
#include <functional>

namespace glyphora::testing {

// Runs `body` as a user whom file permissions refuse. Without root privileges that is this
// process; as root (CI), a child process that gives them up for the `nobody` user, with
// `directory` handed to that user first. A failure inside the child fails the test.
void run_unprivileged(const std::filesystem::path& directory, const std::function<void()>& body);

}  // namespace glyphora::testing
