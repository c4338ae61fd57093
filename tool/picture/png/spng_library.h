// libspng, loaded when the first PNG picture is read or written: the PNG reader and writer call
// it through this table of its routines, so that a run without PNG pictures starts without the
// library and zlib behind it.
#pragma once

#include <spng.h>

#include <memory>

// The library's file name: the run-time library of libspng's first ABI.
inline constexpr const char* spng_library_name = "libspng.so.0";

// Why this program cannot read or write PNG files when spng_library() gives null, for its
// messages: "PNG support needs libspng (libspng.so.0 not found)" where the library is loaded
// with dlopen; in the statically linked program, which has no PNG support of its own, that its
// twin was not found.
extern const char* const png_support_missing_text;

// The routines of libspng the toolkit calls, each with its own signature from spng.h.
struct spng_routines {
    decltype(&spng_ctx_new) ctx_new = nullptr;
    decltype(&spng_ctx_free) ctx_free = nullptr;
    decltype(&spng_set_image_limits) set_image_limits = nullptr;
    decltype(&spng_set_chunk_limits) set_chunk_limits = nullptr;
    decltype(&spng_set_png_file) set_png_file = nullptr;
    decltype(&spng_get_ihdr) get_ihdr = nullptr;
    decltype(&spng_get_plte) get_plte = nullptr;
    decltype(&spng_get_trns) get_trns = nullptr;
    decltype(&spng_decoded_image_size) decoded_image_size = nullptr;
    decltype(&spng_decode_image) decode_image = nullptr;
    decltype(&spng_get_row_info) get_row_info = nullptr;
    decltype(&spng_decode_scanline) decode_scanline = nullptr;
    decltype(&spng_decode_chunks) decode_chunks = nullptr;
    decltype(&spng_set_ihdr) set_ihdr = nullptr;
    decltype(&spng_set_plte) set_plte = nullptr;
    decltype(&spng_encode_image) encode_image = nullptr;
};

// A libspng context that frees itself through the loaded library's spng_ctx_free.
struct spng_context_free {
    decltype(&spng_ctx_free) ctx_free = nullptr;
    void operator()(spng_ctx* context) const { ctx_free(context); }
};
using spng_context = std::unique_ptr<spng_ctx, spng_context_free>;

// A new context of the loaded library (flags as for spng_ctx_new); null when none can be made.
inline spng_context spng_context_new(const spng_routines& png, int flags)
{
    return spng_context{png.ctx_new(flags), spng_context_free{png.ctx_free}};
}

struct spng_library_record {
    const char* file_name = spng_library_name;  // what dlopen looks for
    void* handle = nullptr;                     // the loaded library, or null
    bool tried = false;                         // loading was tried (and is not tried again)
    spng_routines routines{};
};
extern spng_library_record spng_library_state;

// Unloads the library and forgets the attempt; the next use loads it again.
void spng_library_reset();

// The routines of libspng, loaded on the first call; null when the library or one of its
// routines cannot be found (then every later call gives null as well, until the reset), and
// always null in the statically linked program (tool/picture/png/spng_library_absent.cpp).
[[nodiscard]] const spng_routines* spng_library();
