// Fitting a picture to the playfield: 20, 32 or 40 pixels wide, as many rows as keep its look on
// the console, resized in linear light.
#pragma once

#include <vector>

#include "artwork/console_palettes.h"
#include "artwork/rgba_picture.h"
#include "tool/picture/decoded/picture_sink.h"


// Console figures. A playfield pixel is 4 colour clocks wide and one row is k scanlines high.
// A scanline is two lines of the 480-line (NTSC) or 576-line (PAL) frame, whose square pixels
// are sampled at 12 3/11 MHz (NTSC) or 14.75 MHz (PAL); the colour clock runs at 3.579545 MHz
// (NTSC) or 3.546894 MHz (PAL). So a colour clock is 12 3/11 / 3.579545 = 24/7 = 3.4286 square
// pixels wide on NTSC and 14.75 / 3.546894 = 4.1586 on PAL, and a playfield pixel of one
// scanline is 4 x 3.4286 / 2 = 6.857 (NTSC) or 4 x 4.1586 / 2 = 8.317 (PAL) times as wide as
// it is high.
double playfield_pixel_aspect(console_standard console, int scanlines);

// The rows that keep the look of a picture source_width x source_height (square pixels) at
// fit_width playfield pixels: fit_width x aspect x source_height / source_width, rounded, at
// least 1 (scanlines 1 ... 8, sizes positive).
int fitted_rows(int source_width, int source_height, int fit_width, console_standard console, int scanlines);

// The size a picture is fitted to: fit_width x its fitted rows; or, when those are more than
// box_rows (1 or more; 0: no box), box_rows rows and the columns that keep its look (the
// fitted width scaled by box_rows / fitted rows, rounded, at least 1).
struct fitted_size {
    int width = 0;
    int rows = 0;
    int uncut_rows = 0;   // fitted_rows of the picture
    bool boxed = false;   // the box held it to box_rows (and to fewer columns but for rounding)
};
fitted_size fit_into(int source_width, int source_height, int fit_width, console_standard console, int scanlines,
                     int box_rows);

// batari Basic's standard kernel: rows 4 colour clocks a pixel wide like the playfield's, 11 of
// 16 scanlines (15 drawn, one blank); with const pfres = N, N - 1 rows of 2 x floor(96 / N)
// scanlines, up to 31 rows (N = 32).
inline constexpr int batari_columns = 32;  // colour clocks 16 ... 143
inline constexpr int batari_standard_rows = 11;
inline constexpr int batari_most_rows = 31;
// The scanlines argument of the fit that asks for batari Basic's rows: their height follows from
// their number (batari_row_lines).
inline constexpr int batari_kernel_scanlines = 0;

// The scanlines of one row when the kernel shows rows rows: 16 for up to 11, else
// 2 x floor(96 / (rows + 1)) (rows 1 ... batari_most_rows).
int batari_row_lines(int rows);

// The size a picture is fitted to for batari Basic's kernel, with at most box_rows rows (1 ...
// batari_most_rows): the most rows R whose height on the screen (R x batari_row_lines(R)) is
// within half a row of the picture's look at fit_width columns of one scanline, at least 1; a
// picture whose look is taller than that by more than half a row is boxed, its columns scaled
// by the height shown over its look's, rounded, at least 1.
fitted_size batari_fit_into(int source_width, int source_height, int fit_width, console_standard console,
                            int box_rows);

struct fit_result {
    bool ok = false;          // false: no memory, or a resize the library refused
    rgba_picture picture;     // fit_width (or the boxed width) x min(rows, max_rows)
    int uncut_rows = 0;       // the rows of the fit before the cut to max_rows
    bool boxed = false;       // held to the box's rows, and narrower unless by a rounding
};

// The picture lines of a frame the display program shows: 192 (NTSC) or 228 (PAL).
int frame_picture_lines(console_standard console);

// Fits a picture while a decoder hands out its rows, top down or bottom up (each row once): the
// rows are averaged by whole blocks on arrival (what fit_picture describes), so that only the
// reduced picture is held, never the picture at its full size; finish resizes that to the fit.
// Takes any size within picture_within_budget; indexed rows go in as their palette colours
// (alpha from the palette). The fitted rows follow the file's size (header.file_width and
// file_height) turned by the orientation, whatever size the decoder chose to deliver.
class fit_sink final : public picture_sink {
public:
    // box_rows: the rows the picture is fitted into (0: as many as its look asks for);
    // scanlines batari_kernel_scanlines: batari Basic's rows (batari_fit_into).
    fit_sink(int fit_width, console_standard console, int scanlines, int max_rows, int box_rows = 0);
    // Four times the fitted size in each direction, as stored before turning.
    picture_size smallest_wanted(int width, int height, picture_orientation orientation) const override;
    decode_status start(const picture_header& header) override;
    void put_indices(int y, const std::uint8_t* indices) override;
    void put_colours(int y, const rgba_pixel* colours) override;
    decode_status finish() override;
    // The file's size as shown (turned), once started.
    picture_size source_size() const { return source_; }
    // The fitted picture, once finish has returned code 0 (ok false otherwise).
    fit_result take_result() { return std::move(result_); }

private:
    struct point {
        int x;
        int y;
    };
    point shown_at(int x, int y) const;
    void take_row(int y, const rgba_pixel* row);
    void flush_line();

    int fit_width_;
    console_standard console_;
    int scanlines_;
    int max_rows_;
    int box_rows_;
    fitted_size size_;            // what the picture is fitted to
    picture_header header_;
    picture_size shown_;          // the delivered picture once turned
    picture_size source_;         // the file's picture once turned
    int block_width_ = 1;
    int block_height_ = 1;
    bool transposed_ = false;     // a stored row is a column once turned
    rgba_picture reduced_;        // the block means, or the picture itself when no block is wider than 1
    std::vector<double> sums_;    // red, green, blue (in linear light, times alpha), alpha of one line of blocks
    std::vector<bool> done_;      // the lines of blocks already finished
    int line_ = -1;               // the line of blocks being summed
    bool out_of_order_ = false;
    std::vector<rgba_pixel> row_; // an indexed row in colours
    fit_result result_;
};

// Scales a whole picture to fit_width x fitted_rows in linear light (stb_image_resize: Mitchell
// filter when shrinking, Catmull-Rom when enlarging, colours weighted by alpha, edges clamped);
// a picture more than 4 times the fitted size is first averaged by whole blocks of pixels (in
// linear light, weighted by alpha) down to that.
// A picture taller than max_rows (at least 1) keeps its top max_rows rows, resized at the
// uncut scale.
fit_result fit_picture(const rgba_picture& source, int fit_width, console_standard console, int scanlines,
                       int max_rows);
