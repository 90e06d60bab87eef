#include "platform/env.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sets the variables for one case and puts back what was there.
class Variables {
public:
    ~Variables() {
        for (const auto& [name, value] : before_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
    void set(const std::string& name, const char* value) {
        if (!before_.contains(name)) {
            const char* old = std::getenv(name.c_str());
            before_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        value ? ::setenv(name.c_str(), value, 1) : ::unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> before_;
};

// A folder variable that is set but empty, or not an absolute path, counts as unset.
TEST(Env, FolderVariablesCountOnlyWithAnAbsolutePath) {
    struct Case {
        const char* value;
        bool counts;
    } cases[] = {
        {"/datos", true}, {"", false}, {"relativa", false}, {"./relativa", false}, {nullptr, false},
    };
    for (const Case& c : cases) {
        Variables v;
        v.set("HOME", "/casa");
        for (const char* name :
             {"LOCALAPPDATA", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "TEMP", "TMPDIR"})
            v.set(name, c.value);
        const std::string which = c.value ? c.value : "(unset)";
        EXPECT_EQ(local_app_data(), fs::path(c.counts ? "/datos" : "/casa/.local/share")) << which;
        EXPECT_EQ(roaming_app_data(), fs::path(c.counts ? "/datos" : "/casa/.config")) << which;
        EXPECT_EQ(temp_dir(), fs::path(c.counts ? "/datos" : "/tmp")) << which;
        v.set("XDG_RUNTIME_DIR", c.value);
        EXPECT_EQ(folder_env("XDG_RUNTIME_DIR").has_value(), c.counts) << which;
    }

    // An unusable LOCALAPPDATA gives way to XDG_DATA_HOME, an unusable TEMP to TMPDIR.
    Variables v;
    v.set("LOCALAPPDATA", "");
    v.set("XDG_DATA_HOME", "/datos");
    v.set("TEMP", "temporal");
    v.set("TMPDIR", "/temporal");
    EXPECT_EQ(local_app_data(), fs::path("/datos"));
    EXPECT_EQ(temp_dir(), fs::path("/temporal"));
}

} // namespace
} // namespace platform
