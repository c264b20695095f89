// Every panel at display factors whole and fractional: the keys still tile
// as designed (no gap where keys meet, no overlap where they do not), the
// labels fit their keys, and the date and span rows' fields tile their row.
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "quillet/calcpanel/CalcLayout.h"
#include "quillet/datepanel/DateCtrl.h"
#include "quillet/datepanel/DateLayout.h"
#include "quillet/datepanel/SpanCtrl.h"
#include "quillet/datepanel/SpanLayout.h"
#include "quillet/host/ModuleState.h"
#include "quillet/keyboard/AlphabetLayout.h"
#include "quillet/keyboard/KeyPanel.h"
#include "quillet/keyboard/NumpadLayout.h"
#include "quillet/tip/TipLayout.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace quillet {
namespace {

// The fractional factors put odd design values on a half, such as 13 * 1.5 = 19.5, where rounding
// could open a gap or make an overlap.
constexpr std::array<double, 5> kFactors = {1.0, 1.5, 2.0, 3.0, 4.5};

// Pairs a layout's name, used in failure messages, with the function that returns its unscaled
// table by value.
struct Layout {
    const char* name;
    std::function<KeyTable()> design;
};

const std::array<Layout, 6> kLayouts = {{
    {"alphabet", alphabet_layout::DesignTable},
    {"numpad", numpad_layout::DesignTable},
    {"calculator", calc_layout::DesignTable},
    {"tip", tip_layout::DesignTable},
    {"date", date_layout::DesignTable},
    {"span", span_layout::DesignTable},
}};

// The four coordinates of a key; 0 and 1 run across, 2 and 3 down.
std::array<int32_t, 4> Edges(const KeyRecord& key) {
    return {key.left, key.right, key.top, key.bottom};
}

// Holds one table at design size and compares each edge pair of the scaled table with the same
// pair there.
TEST(DisplayFactor, KeysTileAsDesignedAtEveryFactor) {
    for (const Layout& layout : kLayouts) {
        KeyTable designed = layout.design();
        const std::span<KeyRecord> design = designed.keys();
        for (double factor : kFactors) {
            // A new table for each factor, so that no factor is applied on top of the one before.
            KeyTable table = layout.design();
            table.ScaleOnce(factor);
            const std::span<KeyRecord> keys = table.keys();
            const std::string where = std::string(layout.name) + " at " + std::to_string(factor);
            for (size_t a = 0; a < keys.size(); ++a) {
                EXPECT_LT(keys[a].left, keys[a].right) << where << " key " << a;
                EXPECT_LT(keys[a].top, keys[a].bottom) << where << " key " << a;
                // b also runs over a itself and over keys before a. Every pair is thus seen in
                // both orders.
                for (size_t b = 0; b < keys.size(); ++b) {
                    const auto designA = Edges(design[a]);
                    const auto designB = Edges(design[b]);
                    const auto scaledA = Edges(keys[a]);
                    const auto scaledB = Edges(keys[b]);
                    // Across with across, down with down: an edge that meets
                    // another in the design meets it at the factor, and the
                    // order of edges stays, so keys that do not overlap never
                    // come to.
                    for (int i = 0; i < 4; ++i) {
                        // j stays on the axis of i: for i = 0 or 1 it takes 0 and 1, for i = 2 or
                        // 3 it takes 2 and 3.
                        for (int j = i < 2 ? 0 : 2; j < (i < 2 ? 2 : 4); ++j) {
                            if (designA[i] == designB[j]) {
                                // If one key ends at 13 and the next starts at 13, at 1.5 both
                                // must become 20; rounding a width separately from a position
                                // could break this.
                                EXPECT_EQ(scaledA[i], scaledB[j]) << where << " keys " << a << ", " << b;
                            } else if (designA[i] < designB[j]) {
                                // Strictly less, so two distinct edges may not collapse into one.
                                // The greater case needs no branch, because it is this one when a
                                // and b change places.
                                EXPECT_LT(scaledA[i], scaledB[j]) << where << " keys " << a << ", " << b;
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(DisplayFactor, WholeFactorsMultiplyExactly) {
    platform::Device device;
    device.MakeCurrent();
    ResetModuleState();
    for (double factor : {1.0, 2.0, 3.0}) {
        SetDisplayFactor(factor);
        // With whole factors the products are whole numbers, for example 239 * 3 = 717, so the
        // cast cuts nothing off.
        for (int32_t design : {0, 1, 13, 79, 80, 167, 239, 240}) {
            EXPECT_EQ(Scaled(design), static_cast<int32_t>(design * factor)) << factor;
        }
    }
    SetDisplayFactor(1.5);
    EXPECT_EQ(Scaled(1), 2) << "halves round up";
    EXPECT_EQ(ScaledLine(), 2);
    // 1 * 0.4 would round to 0, so this result has to come from the lower limit in ScaledLine.
    SetDisplayFactor(0.4);
    EXPECT_EQ(ScaledLine(), 1) << "a line is never thinner than a pixel";
    SetDisplayFactor(0);
    EXPECT_EQ(DisplayFactor(), static_cast<double>(DisplayScale())) << "0 follows the display scale";
    ResetModuleState();
}

TEST(DisplayFactor, LabelsFitTheirKeysAtEveryFactor) {
    platform::Device device;
    device.MakeCurrent();
    ResetModuleState();
    for (double factor : kFactors) {
        SetDisplayFactor(factor);
        KeyPanel panel;
        // SetLabelFont is given the unscaled preference size and no factor, so the display factor
        // has to be set before this call.
        panel.SetLabelFont(u"DejaVu Sans", skin::Preferences{}.KeyFontSize);
        const platform::Font& font = *panel.labelFont();
        for (const Layout& layout : kLayouts) {
            KeyTable table = layout.design();
            table.ScaleOnce(factor);
            for (const KeyRecord& key : table.keys()) {
                // Only text labels are measured. The null check comes first and also keeps a null
                // label from the conversion and TextWidth below.
                if (key.label == nullptr || key.glyph.strip != kLabelGlyph) {
                    continue;
                }
                const std::string where = std::string(layout.name) + " \"" + platform::ToUtf8(key.label) +
                                          "\" at " + std::to_string(factor);
                // A label exactly as wide as its key still passes; no margin is asked for.
                EXPECT_LE(font.TextWidth(key.label), key.right - key.left) << where;
                EXPECT_LE(font.metrics().height, key.bottom - key.top) << where;
            }
        }
    }
    ResetModuleState();
}

TEST(DisplayFactor, RowFieldsTileTheirRowAtEveryFactor) {
    platform::Device device;
    device.MakeCurrent();
    ResetModuleState();
    platform::Window parent;
    // Large enough for both rows at the largest factor: their right edge is at 168 * 4.5 = 756 and
    // the lower bottom at 54 * 4.5 = 243.
    ASSERT_TRUE(parent.Create(u"Parent", platform::style::Popup | platform::style::Visible, {0, 0, 1080, 360},
                              platform::kNoWindow, 0));
    for (double factor : kFactors) {
        SetDisplayFactor(factor);
        DateCtrl date;
        SpanCtrl span;
        ASSERT_TRUE(date.CreateRow(Scaled(platform::Rect{20, 13, 168, 28}), parent.Handle(), 1, factor, 0));
        ASSERT_TRUE(span.CreateRow(Scaled(platform::Rect{20, 40, 168, 54}), parent.Handle(), 2, factor, 0));
        // Fields start 1 pixel in; the date row's 147 design pixels end one
        // short, the span row's 146 end whole.
        const std::pair<const DateTimeCtrl*, int32_t> rows[] = {{&date, Scaled(147)},
                                                                {&span, 1 + Scaled(146)}};
        // At factor 1 both ends are 147. At 2 they part: the date row ends at 294, the span row at
        // 1 + 292 = 293.
        for (const auto& [row, end] : rows) {
            // The inset is one device pixel at every factor and is not scaled.
            EXPECT_EQ(row->FieldRect(0).left, 1) << factor;
            // Stops one field early because each step looks at the right-hand neighbour; the last
            // field's right edge is checked after the loop.
            for (int32_t i = 0; i + 1 < row->fieldCount(); ++i) {
                EXPECT_EQ(row->FieldRect(i).right, row->FieldRect(i + 1).left) << factor << " field " << i;
                EXPECT_EQ(row->FieldRect(i).bottom, Scaled(15)) << factor;
            }
            EXPECT_EQ(row->FieldRect(row->fieldCount() - 1).right, end) << factor;
        }
        EXPECT_EQ(date.font()->spec().height, Scaled(13)) << factor;
        EXPECT_EQ(date.borderWidth(), ScaledLine()) << factor;
        // Both rows go before the next pass creates new ones with the same ids, 1 and 2, under the
        // same parent.
        date.Destroy();
        span.Destroy();
    }
    parent.Destroy();
    ResetModuleState();
}

} // namespace
} // namespace quillet
