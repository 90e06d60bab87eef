#pragma once
// Where a per-user install of a product lives: the folder that its setup recorded, else the
// product's default folder under the local application-data folder.

#include <filesystem>
#include <optional>
#include <string_view>

#include "lib/result.hpp"

namespace platform {

// The product's default folder: the local application-data folder joined with `product`; none
// when that folder is not known.
std::optional<std::filesystem::path> default_install_folder(std::string_view product);

// The folder recorded by an earlier install; none when nothing is recorded, or what is recorded
// is empty or not an absolute path.
std::optional<std::filesystem::path> recorded_install_folder(std::string_view product);

// The recorded folder, else the default one.
std::optional<std::filesystem::path> install_folder(std::string_view product);

// Records `folder` as the product's install folder, keeping the record's other values.
lib::Status record_install_folder(std::string_view product, const std::filesystem::path& folder);

// The settings group of the product's record ("<product>/<product>"); its default value holds
// the folder.
std::string install_record_group(std::string_view product);

} // namespace platform
