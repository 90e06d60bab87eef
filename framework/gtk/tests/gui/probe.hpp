#pragma once
// Support for the GUI test program: each scenario is a small application that reports what it
// saw as "RESULT <json>" lines on standard output; the driver script checks them.

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "framework/app.hpp"
#include "framework/builder.hpp"
#include "framework/context.hpp"
#include "lib/json.hpp"

namespace probe {

using Pages = std::map<std::string, std::string>; // "/index.html" -> page text

// A context with the pages embedded (Brotli-compressed as a program's table would be), the page
// API on, and the identifier "com.tela.probe".
tela::Context context(const Pages& pages);

// A grant of `keys` to the window "main" for local pages.
void grant_local(tela::Authority& authority, std::initializer_list<std::string_view> keys);
// A grant of `keys` to the window "main" for remote pages whose URL matches `url_pattern`.
void grant_remote(tela::Authority& authority, std::string_view url_pattern,
                  std::initializer_list<std::string_view> keys);

void result(const lib::Json& value); // prints "RESULT <json>"

// Handles the application command "report": prints its arguments as a result; with
// {"exit": code} in them the application then exits with that code.
bool report(tela::Invoke& call);
// Handles every command as report() does and, each time the page reports {ready: ...}, runs
// `ready` with the application.
void on_ready(tela::Builder& builder, std::function<void(tela::App)> ready);

// Builds the application or ends with exit code 2.
tela::App build(tela::Builder& builder, tela::Context context);

std::string env(const char* name);

// Real pointer input through the X server (XTest).
void pointer_move(int x, int y);
void pointer_button(bool press);
void click(int x, int y, int times = 1);
// A real key press of `keysym` (an X key symbol) with `held` pressed around it.
void key(unsigned long keysym, std::initializer_list<unsigned long> held = {});
// Gives `window` the keyboard, as a window manager would.
void focus(void* gtk_window);
// Asks `window` to close, as a window manager does when its close button is pressed.
void ask_to_close(void* gtk_window);

// Runs `fn` on the main thread after `ms` milliseconds.
void after(int ms, std::function<void()> fn);
// Runs `fn` on the main thread once `ready` holds, looking every 50 ms.
void when(std::function<bool()> ready, std::function<void()> fn);

extern int argc;
extern char** argv;

using Scenario = std::function<int()>;
std::map<std::string, Scenario>& scenarios();
struct Register {
    Register(const char* name, Scenario scenario) { scenarios()[name] = std::move(scenario); }
};

} // namespace probe
