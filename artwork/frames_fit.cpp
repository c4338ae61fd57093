// Fitting the frames of a sheet, each with a fit of its own.
#include "artwork/frames_fit.h"

#include <algorithm>
#include <new>

#include "tool/core/error_codes.h"

// Splits a sheet of frames by stored row and gives each frame its own fit_sink. start must succeed
// first, since it creates those sinks; each row put in then goes to one of them, and finish
// collects their results and stacks them. The caller takes the stacked picture only after finish
// succeeds.
frames_fit_sink::frames_fit_sink(int frame_rows, int fit_width, console_standard console, int scanlines, int max_rows,
                                 int box_rows)
    : frame_rows_(frame_rows), fit_width_(fit_width), console_(console), scanlines_(scanlines), max_rows_(max_rows),
      box_rows_(box_rows)
{
}

picture_size frames_fit_sink::smallest_wanted(int width, int height, picture_orientation) const
{
    // start counts frames in delivered rows, so a sheet of 400 rows with 100-row frames delivered
    // at half size would count 2 frames instead of 4.
    return {width, height};
}

decode_status frames_fit_sink::start(const picture_header& header)
{
    source_ = oriented_size(header.width, header.height, header.orientation);
    // Testing for less than 1 first keeps the remainder from dividing by zero.
    if (frame_rows_ < 1 || header.height % frame_rows_ != 0) {
        not_dividing_ = true;
        return {PICTURE_FILE_BROKEN, "The picture's rows are no whole number of frames."};
    }
    if (const decode_status within = picture_within_budget(header.width, header.height); !within.ok())
        return within;
    picture_header frame = header;
    // fit_sink derives the fitted rows from the file size, so that must be the frame's too; with
    // the sheet's height, each frame would be fitted to the look of the whole sheet.
    frame.height = frame.file_height = frame_rows_;
    frame.file_width = header.width;
    try {
        count_ = header.height / frame_rows_;
        frames_.reserve(static_cast<std::size_t>(count_));
        for (int k = 0; k < count_; ++k) {
            frames_.emplace_back(fit_width_, console_, scanlines_, max_rows_, box_rows_);
            if (const decode_status started = frames_.back().start(frame); !started.ok())
                return started;
        }
    } catch (const std::bad_alloc&) {
        return {GENERIC_MEMORY_NOT_AVAILABLE, "Not enough memory to fit it."};
    }
    return {};
}

void frames_fit_sink::put_indices(int y, const std::uint8_t* indices)
{
    // With 100-row frames, row 250 goes to frame 2 as its row 50. The sign test is needed because
    // -1 / 100 is 0 and would pick frame 0.
    if (y >= 0 && y / frame_rows_ < static_cast<int>(frames_.size()))
        frames_[static_cast<std::size_t>(y / frame_rows_)].put_indices(y % frame_rows_, indices);
}

void frames_fit_sink::put_colours(int y, const rgba_pixel* colours)
{
    if (y >= 0 && y / frame_rows_ < static_cast<int>(frames_.size()))
        frames_[static_cast<std::size_t>(y / frame_rows_)].put_colours(y % frame_rows_, colours);
}

decode_status frames_fit_sink::finish()
{
    std::vector<fit_result> fitted;
    try {
        for (fit_sink& frame : frames_) {
            if (const decode_status done = frame.finish(); !done.ok())
                return done;
            fitted.push_back(frame.take_result());
        }
        // The results have been moved out, so the sinks' memory is released before the stacked
        // picture is allocated.
        frames_.clear();
        if (fitted.empty())
            return {PICTURE_FILE_BROKEN, "The picture has no frames."};
        const rgba_picture& first = fitted.front().picture;
        // Every frame had the same header and settings, so the first one's size holds for all and
        // frame k starts at k times its pixel count.
        result_.picture = make_rgba_picture(first.width, first.height * static_cast<int>(fitted.size()));
        for (std::size_t k = 0; k < fitted.size(); ++k)
            std::copy(fitted[k].picture.pixels.begin(), fitted[k].picture.pixels.end(),
                      result_.picture.pixels.begin() + static_cast<std::ptrdiff_t>(k * first.pixels.size()));
    } catch (const std::bad_alloc&) {
        return {GENERIC_MEMORY_NOT_AVAILABLE, "Not enough memory to fit it."};
    }
    result_.uncut_rows = fitted.front().uncut_rows;
    result_.boxed = fitted.front().boxed;
    result_.ok = true;
    return {};
}
