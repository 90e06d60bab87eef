#pragma once
// Where the installed shell program is, and whether something is there.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace instalador {

// The shell program in the folder its setup installs to: the folder an earlier install recorded,
// else the product's folder under the local application-data folder. None when neither is
// known. Computed afresh at each call, from the record as it stands; writes nothing.
std::optional<std::filesystem::path> ruta_instalada();

// True when the file system reports an entry at the path, links followed; a folder counts.
bool hay_entrada(const std::filesystem::path& ruta);

// The installed shell: ruta_instalada() when there is an entry there (hay_entrada), else none.
std::optional<std::filesystem::path> programa_instalado();

// Windows' rule for appending a name to a path: a backslash goes between them unless the path
// is empty, already ends in a backslash or a slash, or is a drive letter and a colon alone.
std::u16string unir_ruta_windows(std::u16string ruta, std::u16string_view nombre);

} // namespace instalador
