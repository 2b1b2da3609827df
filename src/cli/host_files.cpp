/*
 * Reads whole input files into memory, and writes output by filling a new file and then placing it
 * under the wanted name. Both directions check what kind of file they face first, and a system
 * failure leaves as a FileError with the path as the caller gave it. Writing depends on its order:
 * look at the old file, find the target's directory, fill the writer, place the result.
 */
#include "cli/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/descriptor.h"
#include "core/file_writer.h"
#include "core/read_write_all.h"

namespace glyphora {

namespace {

[[noreturn]] void fail(const std::string& path, int error_number) {
    throw FileError(path, std::strerror(error_number));
}

}  // namespace

// The checks use fstat on the open descriptor, so they hold for the very file that is read, even
// if the path is renamed meanwhile. Exactly 67108864 bytes pass; one more is refused before memory
// is set aside.
FileBytes read_input_file(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting for a writer on a FIFO, which the regular-file check
    // then turns away.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) fail(path, errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) fail(path, errno);
    if (S_ISDIR(status.st_mode)) fail(path, EISDIR);
    if (!S_ISREG(status.st_mode)) throw FileError(path, "Not a regular file");
    if (static_cast<std::uint64_t>(status.st_size) > kLargestInputBytes)
        throw FileError(path, "Too large for a picture (more than 64 MiB)");
    FileBytes bytes(static_cast<std::size_t>(status.st_size));
    const ReadAll result = read_all(file.get(), bytes);
    if (result.error != 0) fail(path, result.error);
    bytes.resize(result.count);  // the file may have got shorter meanwhile
    return bytes;
}

// False when either name cannot be looked up, so an output that does not exist yet matches
// nothing. Inode numbers repeat across devices, hence both are compared.
bool is_same_file(const std::string& one, const std::string& other) {
    struct stat first {};
    struct stat second {};
    return ::stat(one.c_str(), &first) == 0 && ::stat(other.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void write_output_file(const std::string& path, std::span<const std::uint8_t> bytes,
                       Replacing replacing) {
    struct stat status {};
    const bool found = ::stat(path.c_str(), &status) == 0;
    if (found && S_ISDIR(status.st_mode)) fail(path, EISDIR);
    // Where replacing is refused, whatever has the name is the placement's to refuse.
    const bool exists = found && replacing == Replacing::kAllowed;
    if (exists && !S_ISREG(status.st_mode)) throw FileError(path, "Not a regular file");
    // A symbolic link keeps pointing at the file it names, which is the one replaced.
    std::error_code error;
    auto target = exists ? std::filesystem::canonical(path, error) : std::filesystem::path(path);
    if (error) target = path;
    // The directory is the target's, not the link's, as a rename cannot cross file systems: for a
    // link to /art/b.ans it is /art.
    const Descriptor directory = open_directory_of(target);
    if (directory.get() < 0) fail(path, errno);
    FileWriter writer(directory.get(), 0666);
    if (writer.error() != 0) fail(path, writer.error());
    if (exists) {
        // Set before the file is placed, so the name does not show the new content under another
        // mode.
        if (const int failure = writer.set_mode(status.st_mode); failure != 0) fail(path, failure);
    }
    if (const int failure = writer.write(bytes); failure != 0) fail(path, failure);
    // A new file has nothing to lose to a power cut and is not waited for.
    const Durability durability = exists ? Durability::kSynced : Durability::kNewFileUnsynced;
    if (const int failure = writer.place(
            target.filename().c_str(),
            replacing == Replacing::kAllowed ? Placement::kReplace : Placement::kNewName,
            durability);
        failure != 0)
        fail(path, failure);
}

}  // namespace glyphora
