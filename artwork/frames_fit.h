// Fitting the frames of a sheet: each frame on its own, the fitted frames stacked.
#pragma once

#include <vector>

#include "artwork/fit.h"

// A sink that cuts the picture's rows into frames of frame_rows rows each, from the top (frame k
// holds rows k x frame_rows ... (k + 1) x frame_rows - 1), and fits every frame with a fit_sink
// of its own, so that a frame looks as it would fitted alone. The result stacks the fitted
// frames top to bottom: as wide as one, frames x its rows high. A decoder is asked for the
// picture's own size, never a smaller one: the frames' rows must stay whole.
class frames_fit_sink final : public picture_sink {
public:
    frames_fit_sink(int frame_rows, int fit_width, console_standard console, int scanlines, int max_rows,
                    int box_rows);
    picture_size smallest_wanted(int width, int height, picture_orientation orientation) const override;
    // Refuses a picture whose rows are no whole number of frames (rows_not_dividing()).
    decode_status start(const picture_header& header) override;
    void put_indices(int y, const std::uint8_t* indices) override;
    void put_colours(int y, const rgba_pixel* colours) override;
    decode_status finish() override;

    bool rows_not_dividing() const { return not_dividing_; }
    // The frames counted at start.
    int frames() const { return count_; }
    // The file's size as shown (turned), once started.
    picture_size source_size() const { return source_; }
    // The stacked frames, once finish has returned code 0; uncut_rows and boxed those of one frame.
    fit_result take_result() { return std::move(result_); }

private:
    int frame_rows_;
    int fit_width_;
    console_standard console_;
    int scanlines_;
    int max_rows_;
    int box_rows_;
    bool not_dividing_ = false;
    int count_ = 0;
    picture_size source_;
    std::vector<fit_sink> frames_;
    fit_result result_;
};
