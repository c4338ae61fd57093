#!/usr/bin/env bash
# Writes the harnesses' seed inputs, fuzz/seeds/<harness>/, from pictures, fonts and key files
# that netpbm, ImageMagick and Pillow made for the tests (tests/fixtures) and from the shipped
# data. A harness that takes option bytes before the file gets the file behind a few of them.
set -euo pipefail
cd "$(dirname "$0")"
root=../..
pcx=$root/tests/fixtures/pcx
png=$root/tests/fixtures/png
gif=$root/tests/fixtures/gif
jpeg=$root/tests/fixtures/jpeg
rm -rf -- */
mkdir -p font_fuzz key_file_fuzz key_file_incremental_fuzz mem_pic_fuzz options_fuzz \
  palette_file_fuzz pcx_fuzz pcx_kinds_fuzz pcx_rows_fuzz png_fuzz gif_fuzz jpeg_fuzz bmp_fuzz webp_fuzz \
  artwork_fuzz picture_load_fuzz

# behind DIR NAME BYTE FILE: the file behind one option byte (given as an octal escape).
behind() { { printf "$3"; cat "$4"; } >"$1/$2"; }

# 256-colour, planar and the further kinds; a picture longer than one 5000-byte block.
cp $root/data/example.pcx $pcx/netpbm_planar.pcx $pcx/netpbm_mono.pcx $pcx/netpbm_packed2.pcx \
  $pcx/netpbm_planes3.pcx $pcx/pillow_low_palette.pcx pcx_kinds_fuzz/
cp $root/tests/fixtures/converter/tall2048.pcx $root/data/example.pcx $pcx/netpbm_planar.pcx \
  $pcx/scene_netpbm_packed4.pcx pcx_rows_fuzz/
behind pcx_fuzz example_plain '\000' $root/data/example.pcx
behind pcx_fuzz example_palette '\001' $root/data/example.pcx
behind pcx_fuzz planar_base16 '\041' $pcx/netpbm_planar.pcx
behind pcx_fuzz mono '\000' $pcx/netpbm_mono.pcx
behind mem_pic_fuzz example_memory '\000' $root/data/example.pcx
behind mem_pic_fuzz example_swap_palette '\007' $root/data/example.pcx
behind mem_pic_fuzz planar '\001' $pcx/netpbm_planar.pcx

cp $png/netpbm_indexed4.png $png/pillow_grey8.png $png/scene_magick_rgb.png \
  $png/pillow_grey_alpha.png $png/netpbm_indexed2_interlaced.png $png/bad_crc_idat.png \
  $png/no_iend.png $png/pillow_grey8_trns.png $png/pillow_grey16_trns.png $png/pillow_indexed_trns.png \
  $png/magick_rgb_interlaced.png $png/short_palette.png $png/magick_rgb16.png $png/magick_rgba16.png \
  $png/magick_grey2.png $png/magick_grey4.png $png/magick_grey16.png $png/art_netpbm_grey1.png \
  $png/pillow_rgba.png $png/magick_rgb_trns.png png_fuzz/

# GIF: global and local colour maps, a transparent index, interlacing, a frame smaller than the
# screen, the two animations (disposal 2 and 3) and a file cut inside its picture data.
cp $gif/pillow_plain.gif $gif/pillow_transparent.gif $gif/magick_interlaced.gif $gif/local_map.gif \
  $gif/magick_offset_opaque.gif $gif/magick_dispose2.gif $gif/magick_dispose3.gif $gif/truncated.gif gif_fuzz/

# Baseline 4:2:0, progressive, greyscale, CMYK of two writers, EXIF orientation in both byte
# orders, and the 400 x 300 scene that scales.
cp $jpeg/pillow_rgb.jpg $jpeg/magick_progressive.jpg $jpeg/pillow_grey.jpg $jpeg/pillow_cmyk.jpg \
  $jpeg/magick_cmyk.jpg $jpeg/pillow_exif6_ii.jpg $jpeg/pillow_exif3_mm.jpg $jpeg/scene400.jpg jpeg_fuzz/

cp $root/data/tool.dat/default.fnt font_fuzz/

# BMP: each header (core, Windows 3, V4, V5), depth and compression of the fixtures, a
# top-down file, and an RLE4 stream (runs, an absolute stretch, a delta, end of bitmap) behind
# a 6 x 3 header with a table of 4 entries.
bmp=$root/tests/fixtures/bmp
cp $bmp/magick_bmp2_24.bmp $bmp/magick_bmp2_8.bmp $bmp/magick_bmp3_1.bmp $bmp/magick_bmp3_4.bmp \
  $bmp/magick_bmp3_rle8.bmp $bmp/magick_v5_32_alpha.bmp $bmp/magick_v5_565.bmp $bmp/bmp3_565_masks.bmp \
  $bmp/plain_555.bmp $bmp/pillow_32.bmp $bmp/topdown_bmp3_8.bmp $bmp/v4_32_alpha.bmp bmp_fuzz/
{ printf 'BM\0\0\0\0\0\0\0\0\106\0\0\0\050\0\0\0\006\0\0\0\003\0\0\0\001\0\004\0\002\0\0\0'
  printf '\0\0\0\0\0\0\0\0\0\0\0\0\004\0\0\0\0\0\0\0'
  printf '\0\0\0\0\377\0\0\0\0\377\0\0\0\0\377\0'
  printf '\004\022\000\003\064\120\000\000\000\002\002\001\003\360\000\001'; } >bmp_fuzz/rle4

# WebP: lossy, lossless, with alpha, an animation and the smooth picture the scaler shrinks.
cp $root/tests/fixtures/webp/*.webp webp_fuzz/

# Key files: the shipped tool.ini with the start-up table (bit 3 clear) and the table of every
# value type (bit 3 set), warnings formatted at levels 0 and 3, texts copied or not.
behind key_file_fuzz tool_ini '\000' $root/data/tool.ini
behind key_file_fuzz tool_ini_wide_copies '\017' $root/data/tool.ini
behind key_file_incremental_fuzz tool_ini '\000' $root/data/tool.ini
behind key_file_incremental_fuzz tool_ini_copies '\007' $root/data/tool.ini

# Command lines: arguments after "tarnov in.pcx out.asm", cut at NUL bytes.
printf -- '-c\000-r' >options_fuzz/comments_org
printf -- '-m2\000-o194\000-b1' >options_fuzz/mode_format
printf -- '-t2\000-vpre.png\000-o0' >options_fuzz/colours_preview
printf -- '-m7\000-x' >options_fuzz/refused

# Palette files ("col", the count, then the entries) at start indices 0 and 240.
{ printf '\000col\020\000'; head -c 48 /dev/zero | tr '\0' '\077'; } >palette_file_fuzz/sixteen_at_0
{ printf '\360col\020\000'; head -c 48 $root/data/example.pcx; } >palette_file_fuzz/sixteen_at_240
printf '\000col\000\001' >palette_file_fuzz/count_256_no_entries

# The artwork stage: a picture's width and height less 1 (2 bytes each), the option byte (bits
# 0-1 the fit: 0, 20, 40; bits 2-3 the dither; bit 4 invert; bit 5 PAL; bits 6-7 the
# background: none, automatic, given), the level's kind (0 none, 1 automatic, 2 given) and value
# less 1, scanlines less 1, the given background colour, a third fit (0 none, 1 bottom up, 2 + n:
# cut to n + 1 rows), then RGBA pixels, here the test photos made small by
# ImageMagick. The harness keeps pictures within 1024 pixels and fits within 512 pixels.
art=$root/tests/fixtures/artwork
# stage NAME WIDTH HEIGHT OPTIONS LEVEL_KIND LEVEL SCANLINES_LESS_1 R G B THIRD_FIT [PICTURE]
stage() {
  local w=$(($2 - 1)) h=$(($3 - 1)) level=$(($6 > 0 ? $6 - 1 : 0))
  { printf "$(printf '\\x%02x' $((w & 255)) $((w >> 8)) $((h & 255)) $((h >> 8)) $4 $5 $level $7 $8 $9 ${10} ${11})"
    [ $# -lt 12 ] || convert "${12}" -resize "$2x$3!" -depth 8 RGBA:-; } >artwork_fuzz/"$1"
}
stage coffee_as_is 40 25 0 0 0 0 0 0 0 0 $art/photo_coffee.png
# Fitted to 20 at 8 scanlines: blocks of 2 x 1 pixels (160 wide), of 1 x 2 (128 x 8) before the
# filter.
stage coffee_fit20_blocks_pal_floyd 160 6 $((1 | 1 << 2 | 1 << 5)) 2 100 7 0 0 0 1 $art/photo_coffee.png
stage coffee_fit20_tall_blocks 128 8 1 0 0 7 0 0 0 2 $art/photo_coffee.png
stage coffee_fit40_otsu 64 16 2 1 0 7 0 0 0 0 $art/photo_coffee.png
stage camera_atkinson_invert 32 32 $((2 << 2 | 1 << 4)) 0 0 0 0 0 0 0 $art/grey_camera.png
stage camera_fit40_ordered_cut 64 16 $((2 | 3 << 2)) 2 200 3 0 0 0 6 $art/grey_camera.png
stage logo_fit40_automatic_background 32 32 $((2 | 1 << 6)) 0 0 7 0 0 0 0 $art/logo_mame_on_red.png
stage logo_given_red 32 32 $((2 << 6)) 0 0 0 220 30 30 0 $art/logo_mame_on_red.png
stage horse_silhouette_fit20_bottom_up 40 25 1 0 0 1 0 0 0 1 $art/silhouette_horse.png
stage icon_alpha_level_invert 32 32 $((2 | 1 << 4)) 2 255 7 0 0 0 0 $art/icon_gvim_alpha.png
# One column fitted (kept short by the harness) and cut; no pixels (a grey ramp).
stage one_column_cut 1 300 1 0 0 7 0 0 0 4

# The loader: one request byte before a picture of every format, kept, fitted and by frames.
fx=$root/tests/fixtures
behind picture_load_fuzz pcx_kept '\000' $root/data/example.pcx
behind picture_load_fuzz pcx_fit40_frames '\053' $root/data/example.pcx
behind picture_load_fuzz pcx24_fit20 '\001' $pcx/netpbm_24bit.pcx
behind picture_load_fuzz png_indexed_kept '\000' $fx/formats/scene.png
behind picture_load_fuzz png_trns_fit40 '\003' $png/pillow_indexed_trns.png
behind picture_load_fuzz jpeg_turned_fit40_box '\043' $fx/formats/photo_turned.jpg
behind picture_load_fuzz gif_kept '\000' $fx/formats/scene.gif
behind picture_load_fuzz gif_animation_kept '\000' $fx/frames/walk_rects.gif
behind picture_load_fuzz gif_animation_fit20_pal '\005' $fx/frames/walk.gif
behind picture_load_fuzz webp_fit40 '\003' $fx/formats/scene_rgb.webp
behind picture_load_fuzz bmp_kept '\000' $fx/formats/scene.bmp
behind picture_load_fuzz bmp_fit40_frames '\013' $fx/formats/scene_rgb.bmp
