// Placeholder bodies until the real file system lands: every call fails.
#include "platform/FileSystem.h"

namespace platform {

FileSystem::FileSystem(Device& device) : device_(device) {}
std::optional<std::filesystem::path> FileSystem::HostPath(TextView) const { return std::nullopt; }
std::optional<std::string> FileSystem::ReadFile(TextView) const { return std::nullopt; }
bool FileSystem::WriteFile(TextView, std::string_view) { return false; }
bool FileSystem::Exists(TextView) const { return false; }
bool FileSystem::IsDirectory(TextView) const { return false; }
bool FileSystem::CreateDirectory(TextView) { return false; }
bool FileSystem::DeleteFile(TextView) { return false; }
bool FileSystem::RemoveDirectory(TextView) { return false; }
bool FileSystem::CopyFile(TextView, TextView, bool) { return false; }
bool FileSystem::MoveFile(TextView, TextView) { return false; }
std::optional<uint32_t> FileSystem::GetAttributes(TextView) const { return std::nullopt; }
bool FileSystem::SetAttributes(TextView, uint32_t) { return false; }
std::vector<FileEntry> FileSystem::FindFiles(TextView) const { return {}; }
bool FileSystem::ImportHostFile(const std::filesystem::path&, TextView) { return false; }

} // namespace platform
