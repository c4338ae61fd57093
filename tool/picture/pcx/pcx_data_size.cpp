// How many data bytes a PCX file holds, and how many its rows need at the least.
#include <algorithm>
#include <cstdio>

#include "tool/core/tool_state.h"
#include "tool/picture/pcx/pcx_reader.h"

namespace {

constexpr std::uint64_t longest_run = 63;  // bytes one count byte and its value byte give
constexpr std::uint64_t planar_planes = 4;

}  // namespace

std::uint64_t pcx_min_data_bytes(const pcx_header_record& header, int rows)
{
    if (rows <= 0)
        return 0;
    // A row decodes to line_bytes bytes per plane. Every run pair gives at most 63 of them and
    // no run passes into the next row (in a planar row a run does pass from plane to plane, so
    // the planes of a row count as one stretch); a last single byte can be a literal byte.
    const std::uint64_t planes = pcx_classify(header) == pcx_kind_planar ? planar_planes : 1;
    const std::uint64_t decoded = std::uint64_t{header.line_bytes} * planes;
    const std::uint64_t per_row = 2 * (decoded / longest_run) + std::min<std::uint64_t>(decoded % longest_run, 2);
    return per_row * static_cast<std::uint64_t>(rows);
}

long long pcx_data_bytes()
{
    std::FILE* file = tool_state.pcx_file;
    if (file == nullptr)
        return -1;
    // A regular file's size was learnt at the open, which spares the seeks to the end and back.
    if (pcx_file_size >= 0)
        return std::max<long long>(0, pcx_file_size - pcx_header_size);
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file);
    // The reader goes on from where it stood.
    if (std::fseek(file, here, SEEK_SET) != 0 || end < 0)
        return -1;
    return std::max<long long>(0, static_cast<long long>(end) - pcx_header_size);
}
