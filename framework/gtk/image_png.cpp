/*
 * Decodes PNG bytes into an Image of tightly packed 8-bit RGBA rows, through a GdkPixbuf loader.
 * Each failing stage returns an error prefixed "PNG" and naming what went wrong.
 */
#include <cstring>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "framework/gtk/glib.hpp"
#include "framework/image.hpp"

namespace tela {

using gtk::glib_error;
using gtk::Owned;

lib::Result<Image> decode_png(std::string_view png) {
    Owned<GError> error;
    Owned<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", error.out()));
    if (!loader)
        return glib_error("PNG", error, "no PNG loader");
    bool written = gdk_pixbuf_loader_write(
        loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(), error.out());
    // Closing also reports a truncated file.
    Owned<GError> close_error;
    // Close runs even after a failed write so the loader is finished. Its own error is collected
    // only when writing succeeded, so after a failed write the write's error in `error` is the one
    // reported.
    bool closed = gdk_pixbuf_loader_close(loader.get(), written ? close_error.out() : nullptr);
    if (!written)
        return glib_error("PNG", error, "unreadable data");
    if (!closed)
        return glib_error("PNG", close_error, "incomplete data");

    GdkPixbuf* loaded = gdk_pixbuf_loader_get_pixbuf(loader.get()); // owned by the loader
    if (!loaded)
        return lib::error("PNG: no image");
    // add_alpha returns a new pixbuf with four channels. The checks still reject samples that are
    // not 8 bits, such as a 16-bit PNG.
    Owned<GdkPixbuf> pixbuf(gdk_pixbuf_add_alpha(loaded, FALSE, 0, 0, 0));
    if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8 ||
        gdk_pixbuf_get_n_channels(pixbuf.get()) != 4)
        return lib::error("PNG: unsupported pixel format");

    Image image;
    image.width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf.get()));
    image.height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(pixbuf.get()));
    // Widened to size_t before multiplying, so a large width does not wrap in 32 bits.
    const std::size_t row = std::size_t{image.width} * 4;
    const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf.get()));
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
    image.rgba.resize(row * image.height);
    // Pixbuf rows may be padded to the stride. With a 12-byte row in a 16-byte stride, only the
    // first 12 bytes of each are copied.
    for (std::size_t y = 0; y < image.height; ++y)
        std::memcpy(image.rgba.data() + y * row, pixels + y * stride, row);
    return image;
}

} // namespace tela
