// libspng, loaded on first use with dlopen. The program itself is linked without it, so that
// the start-up of every run that reads and writes PCX pictures only, the usual run, does not
// pay for mapping and relocating libspng and zlib.
#include "tool/picture/png/spng_library.h"

#include <dlfcn.h>

spng_library_record spng_library_state;

const char* const png_support_missing_text = "PNG support needs libspng (libspng.so.0 not found)";

namespace {

// Looks up one routine into its slot; false when the library lacks it.
template <class Routine>
bool resolve(void* handle, const char* name, Routine& slot)
{
    slot = reinterpret_cast<Routine>(dlsym(handle, name));
    return slot != nullptr;
}

bool resolve_all(void* handle, spng_routines& r)
{
    return resolve(handle, "spng_ctx_new", r.ctx_new) && resolve(handle, "spng_ctx_free", r.ctx_free) &&
           resolve(handle, "spng_set_image_limits", r.set_image_limits) &&
           resolve(handle, "spng_set_chunk_limits", r.set_chunk_limits) &&
           resolve(handle, "spng_set_png_file", r.set_png_file) && resolve(handle, "spng_get_ihdr", r.get_ihdr) &&
           resolve(handle, "spng_get_plte", r.get_plte) && resolve(handle, "spng_get_trns", r.get_trns) &&
           resolve(handle, "spng_decoded_image_size", r.decoded_image_size) &&
           resolve(handle, "spng_decode_image", r.decode_image) &&
           resolve(handle, "spng_get_row_info", r.get_row_info) &&
           resolve(handle, "spng_decode_scanline", r.decode_scanline) &&
           resolve(handle, "spng_decode_chunks", r.decode_chunks) && resolve(handle, "spng_set_ihdr", r.set_ihdr) &&
           resolve(handle, "spng_set_plte", r.set_plte) && resolve(handle, "spng_encode_image", r.encode_image);
}

}  // namespace

void spng_library_reset()
{
    if (spng_library_state.handle != nullptr)
        dlclose(spng_library_state.handle);
    spng_library_state = spng_library_record{};
}

const spng_routines* spng_library()
{
    spng_library_record& s = spng_library_state;
    if (!s.tried) {
        s.tried = true;
        // RTLD_NOW: a library lacking a routine the table names is found out here, not halfway
        // through a picture.
        s.handle = dlopen(s.file_name, RTLD_NOW | RTLD_LOCAL);
        if (s.handle != nullptr && !resolve_all(s.handle, s.routines)) {
            dlclose(s.handle);
            s.handle = nullptr;
            s.routines = spng_routines{};
        }
    }
    return s.handle != nullptr ? &s.routines : nullptr;
}
