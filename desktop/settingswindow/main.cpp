// quillet-settings: the desktop keyboard's settings window.
//
//   quillet-settings [--root DIR] [--keyboard PROGRAM]
//
// --root is the keyboard's --root (the folder of its files); --keyboard the
// quillet-desktop program to ask, by default the one beside this program.
#include "desktop/settingswindow/KeyboardCommand.h"
#include "desktop/settingswindow/SettingsWindow.h"
#include "program/InstallLayout.h"
#include "program/Version.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtk/gtk.h>
#include <string>

namespace {

constexpr const char* kUsage = "usage: quillet-settings [--root DIR] [--keyboard PROGRAM]\n"
                               "       quillet-settings --help | --version\n";

} // namespace

int main(int argc, char** argv) {
    // Answered before GTK starts, which needs a display.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--root" || option == "--keyboard") {
            ++i;
        } else if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (option == "--version") {
            std::fputs(program::VersionLine("quillet-settings").c_str(), stdout);
            return 0;
        }
    }
    gtk_init(&argc, &argv);
    std::string root;
    std::string program = (program::RunningInstallLayout().programs / "quillet-desktop").string();
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if ((option == "--root" || option == "--keyboard") && i + 1 < argc) {
            (option == "--root" ? root : program) = argv[++i];
        } else {
            std::fprintf(stderr, "quillet-settings: unknown option '%s'\n%s", option.c_str(), kUsage);
            return 2;
        }
    }
    // The skins' pictures, drawn for this window and removed after it.
    gchar* previews = g_dir_make_tmp("quillet-settings-XXXXXX", nullptr);
    if (previews == nullptr) {
        std::fprintf(stderr, "quillet-settings: no folder for the skins' pictures\n");
        return 1;
    }
    const settings_window::KeyboardCommand keyboard(program, root);
    {
        settings_window::SettingsWindow window(keyboard, previews);
        g_signal_connect(window.window(), "destroy", G_CALLBACK(gtk_main_quit), nullptr);
        gtk_widget_show_all(window.window());
        gtk_main();
    }
    std::error_code ignored;
    std::filesystem::remove_all(previews, ignored);
    g_free(previews);
    return 0;
}
