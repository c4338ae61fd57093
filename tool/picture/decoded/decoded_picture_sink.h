// The sink that keeps a whole picture: rows from any decoder into a decoded_picture, as the
// screen takes it (indices and a palette; colours numbered for truecolour pictures).
#pragma once

#include <vector>

#include "tool/picture/decoded/decoded_picture.h"
#include "tool/picture/decoded/picture_sink.h"

// Keeps the picture a decoder hands out, turned upright:
// - indexed rows give their indices (with transparent_by_colours, a palette with transparent
//   entries makes the picture be taken by its colours, as below, as its truecolour twin is);
//   the palette is the file's, exact in exact_palette and
//   scaled to 6 bits as the PCX reader scales it (divided by 4 when a component exceeds 192);
// - rows of colours keep every pixel's colour (rgba) and get their colours numbered: the
//   border's most frequent colour is 0, the others follow in order of first appearance; every
//   fully transparent pixel is one colour; more than 256 colours: too_many_colours, indices 0.
// Refuses a picture wider than 2045 pixels (PCX_LINE_TO_LONG: "The picture is W pixels wide,
// more than the 2045 read."); one taller than 2048 rows keeps its size and no rows
// (wants_rows() false), so that the caller can name it.
class decoded_picture_sink final : public picture_sink {
public:
    explicit decoded_picture_sink(decoded_picture& picture, bool transparent_by_colours = false)
        : picture_(picture), transparent_by_colours_(transparent_by_colours)
    {
    }
    // The width of a PCX row at most, then the budget.
    decode_status takes_size(int width, int height) const override;
    decode_status start(const picture_header& header) override;
    bool wants_rows() const override { return picture_.rows > 0; }
    void put_indices(int y, const std::uint8_t* indices) override;
    void put_colours(int y, const rgba_pixel* colours) override;
    decode_status finish() override;

private:
    decoded_picture& picture_;
    bool transparent_by_colours_;
    picture_header header_;
    // Rows as stored, kept until finish when the picture is to be turned.
    std::vector<std::uint8_t> stored_indices_;
    std::vector<rgba_pixel> stored_colours_;
    bool by_colours_ = false;      // an indexed picture with transparent entries, taken by colours
    std::vector<rgba_pixel> row_;  // its row in colours
};
