// cairo, and the one fontconfig call the pictures make, loaded when a run
// first draws: a table of the functions the sky charts and the overview use,
// typed from cairo's own header and filled from libcairo.so.2. The runs that
// draw nothing (the table, CSV, JSON, the calendar) so never pay for loading
// cairo and the libraries it brings (X11, fontconfig, freetype, pixman, png).
#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <optional>
#include <string>

namespace planner {

// The cairo functions called, each named without its prefix "cairo_".
// clang-format off
#define ZELKORA_CAIRO_CALLS(X)                                                                 \
    X(arc) X(close_path) X(create) X(debug_reset_static_data) X(destroy) X(fill)               \
    X(fill_preserve) X(image_surface_create) X(line_to) X(move_to) X(new_path)                 \
    X(new_sub_path) X(paint) X(rectangle) X(select_font_face) X(set_dash) X(set_font_size)     \
    X(set_line_cap) X(set_line_join) X(set_line_width) X(set_source_rgba) X(show_text)         \
    X(status) X(status_to_string) X(stroke) X(stroke_preserve) X(surface_destroy)              \
    X(surface_flush) X(surface_write_to_png_stream) X(text_extents)
// clang-format on

struct CairoCalls {
#define ZELKORA_CAIRO_SLOT(name) decltype(&::cairo_##name) name = nullptr;
    ZELKORA_CAIRO_CALLS(ZELKORA_CAIRO_SLOT)
#undef ZELKORA_CAIRO_SLOT
    // From libfontconfig.so.1, which cairo loads anyway: its caches handed
    // back at exit (releaseChartFontsAtExit).
    decltype(&::FcFini) FcFini = nullptr;
};

// Loads cairo and fontconfig on the first call (once for the process). Empty
// when every function of CairoCalls was found; otherwise why not, one German
// phrase (CP437) naming the library and its Debian package.
std::optional<std::string> cairoMissing();

// The loaded functions. Only after cairoMissing() found them all: every
// picture's writer asks it first.
const CairoCalls& cairo();

}  // namespace planner
