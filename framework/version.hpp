#pragma once

#include <string_view>

namespace tela {

// The framework's own version, reported to pages by "plugin:app|toolkit_version".
inline constexpr std::string_view framework_version = "1.0.0";

} // namespace tela
