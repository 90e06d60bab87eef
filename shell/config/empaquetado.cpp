// The bundle section of the shell's configuration.

#include "shell/config/configuracion.hpp"

namespace corvanil {

// Returns an ordered tree, so a dump keeps keys in the order written here. In these brace lists, a
// list of key-value pairs becomes an object and any other list becomes an array. That is why
// "icon" is an array of five paths that keeps its order, while "windows" is an object. The
// configuration test checks the whole tree, so adding or removing a key here breaks it.
lib::OrderedJson seccion_empaquetado() {
    using J = lib::OrderedJson;
    // The one empty object is reused as the "files" value of each Linux format and of macOS.
    const J sin_archivos = J::object(); // no extra files in the package
    return J{
        {"active", true},
        {"targets", "all"},
        {"createUpdaterArtifacts", false},
        {"icon",
         {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
          "icons/icon.ico"}},
        {"useLocalToolsDir", false},
        {"windows",
         {
             {"allowDowngrades", true},
             {"webviewInstallMode", {{"type", "downloadBootstrapper"}, {"silent", true}}},
             {"tsp", false},
         }},
        {"linux",
         {
             {"deb", {{"files", sin_archivos}}},
             {"rpm", {{"release", "1"}, {"epoch", 0}, {"files", sin_archivos}}},
             {"appimage", {{"bundleMediaFramework", false}, {"files", sin_archivos}}},
         }},
        {"macOS",
         {
             {"minimumSystemVersion", "10.13"},
             {"hardenedRuntime", true},
             {"files", sin_archivos},
             {"dmg",
              {
                  {"windowSize", {{"width", 660}, {"height", 400}}},
                  {"appPosition", {{"x", 180}, {"y", 170}}},
                  {"applicationFolderPosition", {{"x", 480}, {"y", 170}}},
              }},
         }},
        {"iOS", {{"minimumSystemVersion", "15.0"}}},
        {"android", {{"minSdkVersion", 24}, {"autoIncrementVersionCode", false}}},
    };
}

} // namespace corvanil
