// What the planner's pictures (the sky charts and the overview) draw with
// alike: the font and the way a colour of the palette is set.
#pragma once

#include <cstdint>

#include "planner/cairo_calls.hpp"

namespace planner {

inline constexpr const char* pictureFontFamily = "DejaVu Sans";

// Given a cairo context and a colour as 0xRRGGBB with its opacity (0..1);
// makes it the source of what is drawn next.
inline void setColour(cairo_t* cr, std::uint32_t rgb, double alpha = 1) {
    cairo().set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                            (rgb & 0xFF) / 255.0, alpha);
}

// Given a cairo context and a size in pixels; the pictures' font, bold or not.
inline void setFont(cairo_t* cr, double sizePx, bool bold = false) {
    cairo().select_font_face(cr, pictureFontFamily, CAIRO_FONT_SLANT_NORMAL,
                             bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo().set_font_size(cr, sizePx);
}

}  // namespace planner
