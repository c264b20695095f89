/*
 * Builds the settings window from the keyboard's own list of settings and sends the user's changes
 * back through KeyboardCommand. For each setting, MakeControl makes a widget whose signal leads to
 * Apply, and stores in `show_` a function that puts a value into that widget. Reload fetches the
 * current values and hands them to those functions, with `showing_` set so that the signals this
 * raises are not sent back as changes. A refused change is explained in the status line and undone
 * by a Reload. The languages and the abbreviations take longer ways of their own, through
 * ApplyLanguages and EditAutotext.
 */
#include "desktop/settingswindow/SettingsWindow.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

namespace settings_window {

namespace {

// Which page shows which settings, in order. A setting of the list that no
// page names goes on the last page, so none is ever out of reach.
struct Page {
    const char* title;
    // Compared with ListedSetting's name; a name the keyboard's list lacks is passed over.
    std::vector<std::string_view> names;
};

// The tabs appear in this order. The last entry also collects the settings no page has placed, so
// a new page belongs before it.
const Page kPages[] = {
    {"Keyboard", {"SkinName", "NumberStyle", "KeyFontName", "KeyFontSize", "PanelEdge"}},
    {"Typing",
     {"KeySoundOn", "KeySoundName", "RepeatOn", "RepeatDelay", "RepeatRate", "GesturesOn",
      "GestureSensitivity", "AutotextOn", "AutotextSpace", "WordSuggestions"}},
    {"Languages", {"Languages", "FollowLayout"}},
    {"Full-screen keyboard",
     {"TarnSkinName", "CompletionOn", "CompletionMinLength", "CompletionSpace", "TapMarkerOn", "FlipKeyboard",
      "EditorFontName", "EditorFontSize"}},
    {"Other", {}},
};

// Nothing on the desktop reads it: the keyboard starts when it is run.
constexpr std::string_view kNotShown[] = {"StartupActivation"};

using Action = std::function<void()>;

// Fits signals that pass just the widget and the data. The trampolines differ in their parameters
// because GTK hands over the data last: with the wrong one, another argument would be taken for
// the Action.
void RunAction(GtkWidget* /*widget*/, gpointer data) {
    (*static_cast<Action*>(data))();
}

void RunNotifyAction(GObject* /*object*/, GParamSpec* /*property*/, gpointer data) {
    (*static_cast<Action*>(data))();
}

gboolean RunFocusAction(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer data) {
    (*static_cast<Action*>(data))();
    // FALSE lets GTK go on with its own handling of the event, which an entry needs when it loses
    // the focus.
    return FALSE;
}

void DeleteAction(gpointer data, GClosure* /*closure*/) {
    // GLib calls this when the connection goes away, for instance with its widget, so an Action
    // lives exactly as long as it can be called.
    delete static_cast<Action*>(data);
}

// Connects a C++ function object to a GTK signal. The object is copied to the heap and belongs to
// the connection. The cast hides the trampoline's type from the compiler, so the caller must
// choose the one whose parameters fit the signal.
template <typename Callback>
void Connect(gpointer instance, const char* signal, Callback trampoline, Action action) {
    g_signal_connect_data(instance, signal, reinterpret_cast<GCallback>(trampoline),
                          new Action(std::move(action)), DeleteAction, GConnectFlags{});
}

// The name that screen readers say, and tests look for.
void Name(GtkWidget* widget, const std::string& name) {
    atk_object_set_name(gtk_widget_get_accessible(widget), name.c_str());
}

std::string Lower(std::string text) {
    // The parameter is an unsigned char because tolower is undefined for negative values, which
    // bytes above 127 can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Unlike SplitCommas this keeps empty parts in the middle: "a\n\nb\n" gives "a", "" and "b", with
// nothing after the closing newline.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Empty parts are dropped: "en,,ru," gives "en" and "ru", and empty text gives an empty list.
// After the closing comma `start` equals the size, where find has nothing left to find and the
// loop ends.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        if (end > start) {
            parts.push_back(text.substr(start, end - start));
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return parts;
}

// A row of a page: the title on the left, the control on the right.
GtkWidget* Row(const ListedSetting& setting, GtkWidget* control) {
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    GtkWidget* label = gtk_label_new(setting.title.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    // Ties the title to its control, also for assistive programs.
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), control);
    gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(row), control, FALSE, FALSE, 0);
    return row;
}

} // namespace

// Fetches the list, builds the pages, the status line and the buttons, and at the end loads the
// values. The window is not shown here. Making the controls may run the keyboard program many
// times, once for each skin's picture, and the constructor waits for each run.
SettingsWindow::SettingsWindow(const KeyboardCommand& keyboard, std::string previews)
    : keyboard_(keyboard), previews_(std::move(previews)), settings_(keyboard.List()) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), "Keyboard settings");
    gtk_window_set_default_size(GTK_WINDOW(window_), 600, 470);
    gtk_window_set_icon_name(GTK_WINDOW(window_), "input-keyboard");

    GtkWidget* outer = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(outer), 8);
    gtk_container_add(GTK_CONTAINER(window_), outer);
    GtkWidget* notebook = gtk_notebook_new();
    gtk_box_pack_start(GTK_BOX(outer), notebook, TRUE, TRUE, 0);

    // Holds addresses of elements of `settings_`, so that vector must not change while the pages
    // are built.
    std::vector<const ListedSetting*> placed;
    for (const Page& page : kPages) {
        GtkWidget* rows = gtk_box_new(GTK_ORIENTATION_VERTICAL, 10);
        gtk_container_set_border_width(GTK_CONTAINER(rows), 12);
        bool any = false;
        auto add = [&](const ListedSetting& setting) {
            // A setting for which MakeControl has no widget is not marked as placed; the last page
            // tries it again with the same outcome, and it stays out of the window.
            if (GtkWidget* control = MakeControl(setting)) {
                // The language list alone is given the page's spare height; the other rows keep
                // their own.
                gtk_box_pack_start(GTK_BOX(rows), control, setting.kind == "languages", TRUE, 0);
                placed.push_back(&setting);
                any = true;
            }
        };
        for (std::string_view name : page.names) {
            for (const ListedSetting& setting : settings_) {
                if (setting.name == name) {
                    add(setting);
                }
            }
            if (name == "AutotextSpace") {
                // The button does not set `any`, as it is no setting: it cannot keep a page alive
                // by itself.
                gtk_box_pack_start(GTK_BOX(rows), MakeAutotextButton(), FALSE, FALSE, 0);
            }
        }
        // Compared by address, so this runs on the final entry of kPages whatever its title, when
        // the earlier pages have already marked their settings.
        if (&page == &kPages[std::size(kPages) - 1]) {
            for (const ListedSetting& setting : settings_) {
                const bool hidden = std::find(std::begin(kNotShown), std::end(kNotShown), setting.name) !=
                                    std::end(kNotShown);
                if (!hidden && std::find(placed.begin(), placed.end(), &setting) == placed.end()) {
                    add(setting);
                }
            }
        }
        // A page without controls gets no tab. When the list could not be read this drops the
        // pages one after another, and the status line below tells the reason.
        if (!any) {
            gtk_widget_destroy(rows);
            continue;
        }
        GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
        gtk_container_add(GTK_CONTAINER(scrolled), rows);
        gtk_notebook_append_page(GTK_NOTEBOOK(notebook), scrolled, gtk_label_new(page.title));
    }

    status_ = gtk_label_new(settings_.empty() ? "The keyboard's settings cannot be read." : "");
    gtk_label_set_xalign(GTK_LABEL(status_), 0);
    gtk_label_set_line_wrap(GTK_LABEL(status_), TRUE);
    Name(status_, "Status");
    gtk_box_pack_start(GTK_BOX(outer), status_, FALSE, FALSE, 0);

    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    GtkWidget* reset = gtk_button_new_with_mnemonic("_Reset to defaults");
    Connect(reset, "clicked", &RunAction, [this] { ResetToDefaults(); });
    GtkWidget* close = gtk_button_new_with_mnemonic("_Close");
    Connect(close, "clicked", &RunAction, [this] { gtk_widget_destroy(window_); });
    gtk_box_pack_start(GTK_BOX(buttons), reset, FALSE, FALSE, 0);
    gtk_box_pack_end(GTK_BOX(buttons), close, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(outer), buttons, FALSE, FALSE, 0);

    // Comes last because it needs the functions the controls left in `show_`, and the status label
    // in case the values cannot be read.
    Reload();
}

// Picks the widget by the setting's kind, or by its list of values when the kind has no widget of
// its own. A number whose `allowed` is not a pair of ends becomes a choice. The font test must
// come before the last one: a font has no listed values and would otherwise get no control.
GtkWidget* SettingsWindow::MakeControl(const ListedSetting& setting) {
    if (setting.kind == "switch") {
        return MakeSwitch(setting);
    }
    if (setting.kind == "number" && setting.allowed.size() == 2) {
        return MakeNumber(setting);
    }
    if (setting.kind == "font") {
        return MakeFont(setting);
    }
    if (setting.kind == "skin") {
        return MakeSkins(setting);
    }
    if (setting.kind == "languages") {
        return MakeLanguages(setting);
    }
    if (!setting.allowed.empty()) {
        return MakeChoice(setting);
    }
    return nullptr;
}

GtkWidget* SettingsWindow::MakeSwitch(const ListedSetting& setting) {
    GtkWidget* control = gtk_switch_new();
    gtk_widget_set_valign(control, GTK_ALIGN_CENTER);
    Name(control, setting.title);
    const std::string name = setting.name;
    // This signal also comes when the program sets the switch, not just on a click; Apply's check
    // of `showing_` tells the two apart.
    Connect(control, "notify::active", &RunNotifyAction,
            [this, control, name] { Apply(name, gtk_switch_get_active(GTK_SWITCH(control)) ? "1" : "0"); });
    show_[name] = [control](const std::string& value) {
        gtk_switch_set_active(GTK_SWITCH(control), value == "1");
    };
    return Row(setting, control);
}

GtkWidget* SettingsWindow::MakeNumber(const ListedSetting& setting) {
    // Both ends must read as numbers, since std::stod throws on other text. They come from a range
    // such as "1..20", cut in two by ParseSettingList.
    const double minimum = std::stod(setting.allowed[0]);
    const double maximum = std::stod(setting.allowed[1]);
    GtkWidget* control = gtk_spin_button_new_with_range(minimum, maximum, 1);
    gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(control), TRUE);
    Name(control, setting.title);
    const std::string name = setting.name;
    Connect(control, "value-changed", &RunAction, [this, control, name] {
        // Taken as an int so that the text sent is "12"; to_string of the double would make it
        // "12.000000".
        Apply(name, std::to_string(gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(control))));
    });
    show_[name] = [control](const std::string& value) {
        gtk_spin_button_set_value(GTK_SPIN_BUTTON(control), std::stod(value));
    };
    return Row(setting, control);
}

GtkWidget* SettingsWindow::MakeChoice(const ListedSetting& setting) {
    GtkWidget* control = gtk_combo_box_text_new();
    for (const std::string& choice : setting.allowed) {
        // The value serves as both id and text, so the stored value itself can pick the entry
        // later.
        gtk_combo_box_text_append(GTK_COMBO_BOX_TEXT(control), choice.c_str(), choice.c_str());
    }
    Name(control, setting.title);
    const std::string name = setting.name;
    Connect(control, "changed", &RunAction, [this, control, name] {
        // The id is null while nothing is chosen, and then there is nothing to send.
        if (const gchar* chosen = gtk_combo_box_get_active_id(GTK_COMBO_BOX(control))) {
            Apply(name, chosen);
        }
    });
    show_[name] = [control](const std::string& value) {
        gtk_combo_box_set_active_id(GTK_COMBO_BOX(control), value.c_str());
    };
    return Row(setting, control);
}

// The text is sent when the user presses Enter or leaves the entry, not at each letter: a
// half-typed font name would be sent otherwise, with a run of the keyboard program for every key.
GtkWidget* SettingsWindow::MakeFont(const ListedSetting& setting) {
    GtkWidget* control = gtk_entry_new();
    gtk_entry_set_width_chars(GTK_ENTRY(control), 20);
    Name(control, setting.title);
    const std::string name = setting.name;
    auto shown = std::make_shared<std::string>();
    auto apply = [this, control, name, shown] {
        const std::string value = gtk_entry_get_text(GTK_ENTRY(control));
        if (value != *shown) {
            Apply(name, value);
        }
    };
    Connect(control, "activate", &RunAction, apply);
    Connect(control, "focus-out-event", &RunFocusAction, apply);
    show_[name] = [control, shown](const std::string& value) {
        *shown = value;
        gtk_entry_set_text(GTK_ENTRY(control), value.c_str());
    };
    return Row(setting, control);
}

// Shows the skins as radio buttons with a picture on each. The pictures are drawn by the keyboard
// program into the `previews_` folder, one run per skin, before this returns.
GtkWidget* SettingsWindow::MakeSkins(const ListedSetting& setting) {
    GtkWidget* frame = gtk_frame_new(setting.title.c_str());
    Name(frame, setting.title);
    GtkWidget* skins = gtk_flow_box_new();
    gtk_flow_box_set_selection_mode(GTK_FLOW_BOX(skins), GTK_SELECTION_NONE);
    gtk_flow_box_set_min_children_per_line(GTK_FLOW_BOX(skins), 2);
    gtk_container_set_border_width(GTK_CONTAINER(skins), 6);
    gtk_container_add(GTK_CONTAINER(frame), skins);
    GSList* group = nullptr;
    // Shared because the function kept in `show_` needs the map long after this method has
    // returned.
    auto buttons = std::make_shared<std::map<std::string, GtkWidget*>>();
    const std::string name = setting.name;
    for (const std::string& skin : setting.allowed) {
        GtkWidget* button = gtk_radio_button_new(group);
        // Read again after each button, since joining changes the head of the group's list. The
        // null at the start opens a new group.
        group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(button));
        GtkWidget* face = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
        // The keyboard draws the picture of its panel in that skin.
        const std::string picture = previews_ + "/" + skin + ".png";
        // When the picture cannot be made the button carries just the skin's name, and the skin
        // can still be chosen.
        if (keyboard_.Run({"--preview", skin, picture}).exitCode == 0) {
            gtk_box_pack_start(GTK_BOX(face), gtk_image_new_from_file(picture.c_str()), FALSE, FALSE, 0);
        }
        gtk_box_pack_start(GTK_BOX(face), gtk_label_new(skin.c_str()), FALSE, FALSE, 0);
        gtk_container_add(GTK_CONTAINER(button), face);
        Name(button, skin);
        Connect(button, "toggled", &RunAction, [this, button, name, skin] {
            // A change of skin raises this signal on two buttons, the one going off and the one
            // coming on. Just the latter sends its skin; without the test the old skin would be
            // sent as well.
            if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button))) {
                Apply(name, skin);
            }
        });
        (*buttons)[skin] = button;
        gtk_container_add(GTK_CONTAINER(skins), button);
    }
    show_[name] = [buttons](const std::string& value) {
        // A value that is no listed skin leaves the buttons as they are.
        if (auto found = buttons->find(value); found != buttons->end()) {
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(found->second), TRUE);
        }
    };
    return frame;
}

// Builds the search field and an empty list. The rows come from ShowLanguages, first called when
// Reload hands the stored value to the function kept in `show_`. The widgets and the chosen order
// live in members, because the filter, the buttons and the idle callback all work on them later.
GtkWidget* SettingsWindow::MakeLanguages(const ListedSetting& setting) {
    installedLanguages_ = setting.allowed;
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    GtkWidget* explanation =
        gtk_label_new("The keyboard's language key goes through the chosen languages in this order.");
    gtk_label_set_xalign(GTK_LABEL(explanation), 0);
    gtk_label_set_line_wrap(GTK_LABEL(explanation), TRUE);
    gtk_box_pack_start(GTK_BOX(box), explanation, FALSE, FALSE, 0);
    languageSearch_ = gtk_search_entry_new();
    Name(languageSearch_, "Search languages");
    gtk_box_pack_start(GTK_BOX(box), languageSearch_, FALSE, FALSE, 0);

    languageList_ = gtk_list_box_new();
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(languageList_), GTK_SELECTION_NONE);
    Name(languageList_, setting.title);
    gtk_list_box_set_filter_func(
        GTK_LIST_BOX(languageList_),
        [](GtkListBoxRow* row, gpointer data) -> gboolean {
            const auto* self = static_cast<SettingsWindow*>(data);
            const std::string search = Lower(gtk_entry_get_text(GTK_ENTRY(self->languageSearch_)));
            const auto* language = static_cast<const char*>(g_object_get_data(G_OBJECT(row), "language"));
            // An empty search shows all rows; otherwise a row stays when its language contains the
            // text, so "us" finds "us-dvorak". Both sides are lowered first.
            return search.empty() || (language && Lower(language).find(search) != std::string::npos);
        },
        this, nullptr);
    Connect(languageSearch_, "search-changed", &RunAction,
            [this] { gtk_list_box_invalidate_filter(GTK_LIST_BOX(languageList_)); });
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_widget_set_size_request(scrolled, -1, 220);
    gtk_container_add(GTK_CONTAINER(scrolled), languageList_);
    gtk_box_pack_start(GTK_BOX(box), scrolled, TRUE, TRUE, 0);

    show_[setting.name] = [this](const std::string& value) {
        chosenLanguages_ = SplitCommas(value);
        ShowLanguages();
    };
    return box;
}

// The chosen languages first, in their order, each with buttons that move
// it; then the others by name.
void SettingsWindow::ShowLanguages() {
    // The returned list is a copy of the container's children, so they can be destroyed while it
    // is walked. Its links are freed afterwards, the widgets not being part of them.
    GList* children = gtk_container_get_children(GTK_CONTAINER(languageList_));
    for (GList* child = children; child; child = child->next) {
        gtk_widget_destroy(GTK_WIDGET(child->data));
    }
    g_list_free(children);
    // With "ru" and "en" chosen and "de", "en" and "ru" installed, the order is ru, en, de. A
    // chosen language that is not installed keeps its row, so it can still be switched off.
    std::vector<std::string> order = chosenLanguages_;
    for (const std::string& language : installedLanguages_) {
        if (std::find(order.begin(), order.end(), language) == order.end()) {
            order.push_back(language);
        }
    }
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string language = order[i];
        // Holds because `order` starts with a copy of the chosen languages: up to that size, row i
        // shows chosenLanguages_[i], which the move buttons count on.
        const bool chosen = i < chosenLanguages_.size();
        GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
        GtkWidget* check = gtk_check_button_new_with_label(language.c_str());
        // Set before the signal is connected, or building the rows would itself count as the
        // user's choice and send the languages again.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), chosen);
        Name(check, language);
        Connect(check, "toggled", &RunAction, [this, check, language] {
            if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check))) {
                // A newly ticked language goes to the end of the order; the arrows then move it
                // up.
                chosenLanguages_.push_back(language);
            } else {
                std::erase(chosenLanguages_, language);
            }
            ApplyLanguages();
        });
        gtk_box_pack_start(GTK_BOX(row), check, TRUE, TRUE, 0);
        if (chosen) {
            // Makes the action of an arrow button, with 1 for down and -1 for up. With ru, en, de,
            // down on row 0 swaps places 0 and 1 and gives en, ru, de. The sum is signed because 0
            // - 1 in size_t would wrap to a huge number instead of failing the test for 0.
            auto move = [this, i](ptrdiff_t step) {
                return [this, i, step] {
                    const auto to = static_cast<ptrdiff_t>(i) + step;
                    if (to >= 0 && to < static_cast<ptrdiff_t>(chosenLanguages_.size())) {
                        std::swap(chosenLanguages_[i], chosenLanguages_[static_cast<size_t>(to)]);
                        ApplyLanguages();
                    }
                };
            };
            GtkWidget* down = gtk_button_new_from_icon_name("go-down-symbolic", GTK_ICON_SIZE_BUTTON);
            Name(down, "Move " + language + " down");
            gtk_widget_set_sensitive(down, i + 1 < chosenLanguages_.size());
            Connect(down, "clicked", &RunAction, move(1));
            GtkWidget* up = gtk_button_new_from_icon_name("go-up-symbolic", GTK_ICON_SIZE_BUTTON);
            Name(up, "Move " + language + " up");
            gtk_widget_set_sensitive(up, i > 0);
            Connect(up, "clicked", &RunAction, move(-1));
            // Packing from the end puts the first one rightmost, so the up arrow stands to the
            // left of the down arrow.
            gtk_box_pack_end(GTK_BOX(row), down, FALSE, FALSE, 0);
            gtk_box_pack_end(GTK_BOX(row), up, FALSE, FALSE, 0);
        }
        GtkWidget* item = gtk_list_box_row_new();
        // The row owns this copy of the name and frees it with itself. It is attached before the
        // row joins the list, as the filter reads it from there.
        g_object_set_data_full(G_OBJECT(item), "language", g_strdup(language.c_str()), g_free);
        gtk_container_add(GTK_CONTAINER(item), row);
        gtk_container_add(GTK_CONTAINER(languageList_), item);
    }
    // New GTK 3 widgets start hidden, so rows made after the window was shown would not appear
    // without this.
    gtk_widget_show_all(languageList_);
}

// The rows are made again afterwards: not from inside one of their own
// handlers, which would destroy the button being clicked.
void SettingsWindow::ApplyLanguages() {
    // The text is put together at the click and travels with the request, so the idle callback
    // sends the order as it was then.
    std::string joined;
    for (const std::string& language : chosenLanguages_) {
        joined += (joined.empty() ? "" : ",") + language;
    }
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
            auto* request = static_cast<std::pair<SettingsWindow*, std::string>*>(data);
            // Must come before the rows are made: when the keyboard refuses the list, Apply
            // reloads the stored one into `chosenLanguages_`, and the rows then show that instead
            // of the refused order.
            request->first->Apply("Languages", request->second);
            request->first->ShowLanguages();
            // Runs the callback once; GLib then calls the last argument, which deletes the
            // request.
            return G_SOURCE_REMOVE;
        },
        new std::pair<SettingsWindow*, std::string>(this, joined),
        [](gpointer data) { delete static_cast<std::pair<SettingsWindow*, std::string>*>(data); });
}

GtkWidget* SettingsWindow::MakeAutotextButton() {
    GtkWidget* button = gtk_button_new_with_mnemonic("_Edit abbreviations...");
    Name(button, "Edit abbreviations");
    gtk_widget_set_halign(button, GTK_ALIGN_START);
    Connect(button, "clicked", &RunAction, [this] { EditAutotext(); });
    return button;
}

// Lets the user edit the abbreviations in a dialog over a copy of the list. Changes stay in the
// dialog's store until Save hands the whole list over, so Cancel has nothing to undo. If the
// current list cannot be read no dialog opens, as saving from an empty one would replace the
// user's abbreviations.
void SettingsWindow::EditAutotext() {
    const CommandResult current = keyboard_.Run({"--autotext"});
    if (current.exitCode != 0) {
        Say(current.error);
        return;
    }
    GtkWidget* dialog =
        gtk_dialog_new_with_buttons("Abbreviations", GTK_WINDOW(window_), GTK_DIALOG_MODAL, "_Cancel",
                                    GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_default_size(GTK_WINDOW(dialog), 460, 360);
    GtkListStore* store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
    for (const std::string& line : SplitLines(current.output)) {
        // The first tab parts the abbreviation from its expansion; further tabs stay in the
        // expansion.
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            GtkTreeIter row;
            gtk_list_store_append(store, &row);
            gtk_list_store_set(store, &row, 0, line.substr(0, tab).c_str(), 1, line.substr(tab + 1).c_str(),
                               -1);
        }
    }
    GtkWidget* table = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The table now holds the store, so this reference can go. The callbacks below keep a bare
    // pointer to it, which stays good while the table exists.
    g_object_unref(store);
    Name(table, "Abbreviations");
    const char* titles[] = {"Abbreviation", "Expansion"};
    for (int column = 0; column < 2; ++column) {
        GtkCellRenderer* cell = gtk_cell_renderer_text_new();
        g_object_set(cell, "editable", TRUE, nullptr);
        // Both columns share one "edited" handler, which reads from here whether to write to 0 or
        // 1.
        g_object_set_data(G_OBJECT(cell), "column", GINT_TO_POINTER(column));
        g_signal_connect(cell, "edited",
                         reinterpret_cast<GCallback>(
                             +[](GtkCellRendererText* edited, gchar* path, gchar* text, gpointer model) {
                                 GtkTreeIter row;
                                 // GTK hands over the edited row as a path in text form, and the
                                 // cell does not store the new text itself: without this handler
                                 // an edit would vanish.
                                 if (gtk_tree_model_get_iter_from_string(GTK_TREE_MODEL(model), &row, path)) {
                                     const int at =
                                         GPOINTER_TO_INT(g_object_get_data(G_OBJECT(edited), "column"));
                                     gtk_list_store_set(GTK_LIST_STORE(model), &row, at, text, -1);
                                 }
                             }),
                         store);
        GtkTreeViewColumn* view =
            gtk_tree_view_column_new_with_attributes(titles[column], cell, "text", column, nullptr);
        gtk_tree_view_column_set_expand(view, column == 1);
        gtk_tree_view_append_column(GTK_TREE_VIEW(table), view);
    }
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(scrolled), table);
    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    GtkWidget* add = gtk_button_new_with_mnemonic("_Add");
    Name(add, "Add an abbreviation");
    Connect(add, "clicked", &RunAction, [store, table] {
        GtkTreeIter row;
        gtk_list_store_append(store, &row);
        gtk_list_store_set(store, &row, 0, "", 1, "", -1);
        GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(store), &row);
        // The TRUE opens the new row's first cell for typing at once.
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(table), path,
                                 gtk_tree_view_get_column(GTK_TREE_VIEW(table), 0), TRUE);
        gtk_tree_path_free(path);
    });
    GtkWidget* remove = gtk_button_new_with_mnemonic("_Remove");
    Name(remove, "Remove the abbreviation");
    Connect(remove, "clicked", &RunAction, [store, table] {
        GtkTreeIter row;
        // With no row selected this is false and nothing is removed.
        if (gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(table)), nullptr,
                                            &row)) {
            gtk_list_store_remove(store, &row);
        }
    });
    gtk_box_pack_start(GTK_BOX(buttons), add, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(buttons), remove, FALSE, FALSE, 0);
    GtkWidget* error = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(error), 0);
    gtk_label_set_line_wrap(GTK_LABEL(error), TRUE);
    Name(error, "Autotext status");
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_box_set_spacing(GTK_BOX(content), 6);
    gtk_box_pack_start(GTK_BOX(content), scrolled, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(content), buttons, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(content), error, FALSE, FALSE, 0);
    // Saved whole when the user saves; a refused list keeps the dialog open
    // with the reason.
    auto save = [this, dialog, store, error] {
        std::string lines;
        GtkTreeIter row;
        for (gboolean more = gtk_tree_model_get_iter_first(GTK_TREE_MODEL(store), &row); more;
             more = gtk_tree_model_iter_next(GTK_TREE_MODEL(store), &row)) {
            gchar* abbreviation = nullptr;
            gchar* expansion = nullptr;
            gtk_tree_model_get(GTK_TREE_MODEL(store), &row, 0, &abbreviation, 1, &expansion, -1);
            // Rows without an abbreviation are left out, so one added and never filled in is not
            // saved. A missing expansion is written as empty.
            if (abbreviation && *abbreviation) {
                lines += std::string(abbreviation) + "\t" + (expansion ? expansion : "") + "\n";
            }
            // gtk_tree_model_get hands out copies of strings, which are the caller's to free.
            g_free(abbreviation);
            g_free(expansion);
        }
        const std::string file = previews_ + "/autotext.txt";
        if (!g_file_set_contents(file.c_str(), lines.data(), static_cast<gssize>(lines.size()), nullptr)) {
            gtk_label_set_text(GTK_LABEL(error), "The list cannot be handed to the keyboard.");
            return;
        }
        // The list goes over as a file, whose name is the single value --set-autotext takes.
        const CommandResult saved = keyboard_.Run({"--set-autotext", file});
        if (saved.exitCode != 0) {
            gtk_label_set_text(GTK_LABEL(error), saved.error.c_str());
            return;
        }
        Say("The abbreviations are saved.");
        // Reached after the keyboard has taken the list; the two failures above return earlier and
        // leave the user's edits in place.
        gtk_widget_destroy(dialog);
    };
    Connect(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT), "clicked",
            &RunAction, save);
    Connect(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL), "clicked",
            &RunAction, [dialog] { gtk_widget_destroy(dialog); });
    // Returns while the dialog is still open: the clicks connected above finish the work, and the
    // modal flag keeps the user off the window behind it.
    gtk_widget_show_all(dialog);
}

// Sends one changed setting, such as KeyFontSize="12", and waits for the answer. On a refusal the
// reason is shown and the controls go back to the stored values, so the window does not show a
// value the keyboard did not take.
void SettingsWindow::Apply(const std::string& name, const std::string& value) {
    // Set while Reload fills the controls. GTK raises their signals during that, and without this
    // check each value read would be sent straight back.
    if (showing_) {
        return;
    }
    const CommandResult result = keyboard_.Set({name + "=\"" + value + "\""});
    if (result.exitCode != 0) {
        Say(result.error.empty() ? "The keyboard refused the setting." : result.error);
        Reload();
        return;
    }
    // Clears the reason of an earlier refusal.
    Say("");
}

// Asks for the values of the settings that have a control, in one run, and shows them. The answer
// is matched to the names by position, hence the check of the counts before the first control is
// touched. Success leaves the status line alone, so a message set just before stays readable.
void SettingsWindow::Reload() {
    std::vector<std::string> names;
    for (const ListedSetting& setting : settings_) {
        if (show_.contains(setting.name)) {
            names.push_back(setting.name);
        }
    }
    const std::vector<std::string> values = keyboard_.Get(names);
    if (values.size() != names.size()) {
        Say("The keyboard's settings cannot be read.");
        return;
    }
    // Must enclose the whole loop: the signals arrive during the calls, before each returns.
    showing_ = true;
    for (size_t i = 0; i < names.size(); ++i) {
        show_[names[i]](values[i]);
    }
    showing_ = false;
}

// Sends the defaults in a single run, also for settings that have no control in the window. The
// values are then read back instead of being taken as set, which shows the true state after a
// refusal too.
void SettingsWindow::ResetToDefaults() {
    std::vector<std::string> assignments;
    for (const ListedSetting& setting : settings_) {
        assignments.push_back(setting.name + "=\"" + setting.defaultValue + "\"");
    }
    const CommandResult result = keyboard_.Set(assignments);
    Say(result.exitCode == 0 ? "Every setting is back to its default." : result.error);
    Reload();
}

void SettingsWindow::Say(const std::string& message) {
    gtk_label_set_text(GTK_LABEL(status_), message.c_str());
}

} // namespace settings_window
