#!/usr/bin/env bash
# Reads the 128 NTSC and the 128 PAL colours of the Atari 2600 as MAME shows them (its a2600
# and a2600p systems, whose tia.cpp tables these are) and prints them as the C++ rows of
# artwork/console_palettes.cpp. A small cartridge, assembled with DASM, shows colour value
# 2 i on visible line i; MAME runs it headless and its snapshot is read back with Pillow.
# Visible line 0 is snapshot row 17 in both systems (checked: row 18 is the first grey, and
# rows 17 + 128 ... repeat rows 17 ...). Run from anywhere; writes nothing outside a temporary folder.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cat > colours.asm <<'ASM'
        processor 6502
VSYNC   = $00
VBLANK  = $01
WSYNC   = $02
COLUBK  = $09
        IF PAL
BLANK_LINES = 45
SHOWN_LINES = 228
OVER_LINES  = 36
        ELSE
BLANK_LINES = 37
SHOWN_LINES = 192
OVER_LINES  = 30
        ENDIF
        ORG $f000
start:  sei
        cld
        ldx #$ff
        txs
        lda #0
clear:  sta 0,x
        dex
        bne clear
frame:  lda #2
        sta VBLANK
        sta VSYNC
        sta WSYNC
        sta WSYNC
        sta WSYNC
        lda #0
        sta VSYNC
        ldx #BLANK_LINES
blank:  sta WSYNC
        dex
        bne blank
        lda #0
        sta VBLANK
        ldx #0
shown:  sta WSYNC       ; line x shows colour 2 x from its first visible clock on
        txa
        asl
        sta COLUBK
        inx
        cpx #SHOWN_LINES
        bne shown
        lda #2
        sta WSYNC
        sta VBLANK
        lda #0
        sta COLUBK
        ldx #OVER_LINES-1
over:   sta WSYNC
        dex
        bne over
        jmp frame
        ORG $fffc
        .word start
        .word start
ASM
export XDG_RUNTIME_DIR="$work/xdg"
mkdir -p "$XDG_RUNTIME_DIR"
for system in ntsc pal; do
  if [ $system = ntsc ]; then machine=a2600; flag=0; else machine=a2600p; flag=1; fi
  dasm colours.asm -f3 -DPAL=$flag -o$system.bin >/dev/null
  mkdir -p $system/home $system/snap
  /usr/games/mame $machine -cart $system.bin -video none -sound none -seconds_to_run 1 -nothrottle \
    -skip_gameinfo -noreadconfig -snapshot_directory $system/snap -snapname final \
    -homepath $system/home -cfg_directory $system/home/cfg -nvram_directory $system/home/nvram \
    >/dev/null 2>&1
done
/usr/bin/python3 - <<'PYEOF'
from PIL import Image
for system in ("ntsc", "pal"):
    im = Image.open(f"{system}/snap/final.png").convert("RGB")
    colours = [im.getpixel((88, 17 + i)) for i in range(128)]
    # Each line is one colour over all 160 visible clocks (x 8 ... 167).
    for i, c in enumerate(colours):
        assert all(im.getpixel((x, 17 + i)) == c for x in range(8, 168)), (system, i)
    print(f"// {system.upper()}")
    for hue in range(16):
        row = ["{%d, %d, %d}" % c for c in colours[hue * 8:hue * 8 + 8]]
        print(f"    // ${hue:x}0 ... ${hue:x}e")
        print("    " + ", ".join(row[:4]) + ",")
        print("    " + ", ".join(row[4:]) + ",")
PYEOF
