/*
 * Walks the registry of XKB rules and copies each layout and variant into strings of its own, then
 * fills in missing labels in a second pass. A failure at any step before the walk gives an empty
 * list.
 */
#include "LayoutCatalog.h"

#include <map>
#include <xkbcommon/xkbregistry.h>

namespace xkblang {

std::vector<LayoutName> ListLayouts(const std::string& includePath) {
    std::vector<LayoutName> names;
    // With a path given, the default folders are shut out, so the appended path is the only one
    // searched.
    rxkb_context* context =
        rxkb_context_new(includePath.empty() ? RXKB_CONTEXT_NO_FLAGS : RXKB_CONTEXT_NO_DEFAULT_INCLUDES);
    if (!context) {
        return names;
    }
    rxkb_context_set_log_level(context, RXKB_LOG_LEVEL_CRITICAL);
    bool pathsSet = includePath.empty() || rxkb_context_include_path_append(context, includePath.c_str());
    if (pathsSet && rxkb_context_parse_default_ruleset(context)) {
        std::map<std::string, std::string> layoutBriefs;
        for (rxkb_layout* layout = rxkb_layout_first(context); layout; layout = rxkb_layout_next(layout)) {
            // The registry gives null for a missing variant or label, which a std::string cannot
            // be built from.
            const char* variant = rxkb_layout_get_variant(layout);
            const char* brief = rxkb_layout_get_brief(layout);
            LayoutName name{rxkb_layout_get_name(layout), variant ? variant : "", brief ? brief : ""};
            if (name.variant.empty()) {
                layoutBriefs[name.layout] = name.brief;
            }
            names.push_back(std::move(name));
        }
        // Variants are listed after their layout.
        for (LayoutName& name : names) {
            if (name.brief.empty()) {
                // A variant without a label takes its layout's, such as "de" for "neo"; if that
                // has none either, the label stays empty.
                name.brief = layoutBriefs[name.layout];
            }
        }
    }
    rxkb_context_unref(context);
    return names;
}

} // namespace xkblang
