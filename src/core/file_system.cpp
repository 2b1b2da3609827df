#include "core/file_system.h"

#include <unistd.h>

#include "core/failure.h"

namespace glyphora {

// Placeholder until the file layer lands.
InputFile::InputFile(std::filesystem::path path, int descriptor, std::uint64_t size)
    : path_(std::move(path)), descriptor_(descriptor), size_(size) {}
InputFile::InputFile(InputFile&& other) noexcept { *this = std::move(other); }
InputFile& InputFile::operator=(InputFile&& other) noexcept {
    std::swap(path_, other.path_);
    std::swap(descriptor_, other.descriptor_);
    std::swap(size_, other.size_);
    return *this;
}
InputFile::~InputFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}
std::size_t InputFile::read(std::span<std::uint8_t>) { return 0; }
int InputFile::byte_at(std::uint64_t) { return -1; }

FileSystem::FileSystem(std::filesystem::path directory) : directory_(std::move(directory)) {}
InputFile FileSystem::open_for_reading(std::string_view) const {
    throw Failure(failure_code::kFileNotFound);
}
void FileSystem::write_file(std::string_view, std::span<const std::uint8_t>) const {
    throw Failure(failure_code::kPathFileAccessError);
}
void FileSystem::delete_file(std::string_view) const { throw Failure(failure_code::kFileNotFound); }
std::vector<DirectoryEntry> FileSystem::list(std::string_view) const { return {}; }
std::string FileSystem::directory_line() const { return "C:\\"; }
std::uint64_t FileSystem::free_bytes() const { return 0; }

}  // namespace glyphora
