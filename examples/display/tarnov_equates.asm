; Atari 2600 register addresses for DASM: the TIA registers the display program and the kernel
; loops of tarnov's README write. INCLUDE it before the code that uses them.

VSYNC   = $00   ; vertical sync: bit 1 set starts it, clear ends it
VBLANK  = $01   ; vertical blank: bit 1 set blanks the beam
WSYNC   = $02   ; any write waits for the start of the next scanline
COLUPF  = $08   ; colour and luminance of the playfield
COLUBK  = $09   ; colour and luminance of the background
CTRLPF  = $0a   ; playfield control: bit 0 set reflects the right half
PF0     = $0d   ; playfield register 0: bits 4 ... 7 are its 4 pixels
PF1     = $0e   ; playfield register 1: bits 7 ... 0 are its 8 pixels
PF2     = $0f   ; playfield register 2: bits 0 ... 7 are its 8 pixels
