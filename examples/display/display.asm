; Shows a tarnov picture on the Atari 2600, each picture row ROWLINES scanlines high (DASM, 4 KB
; cartridge).
;
; The picture comes in as picture.asm, written by tarnov with -r (ORG lines) and -d.byte or
; -d.word: the playfield tables start at $fa00 and follow page by page up to $ff00 at most, a
; colour table, when present, stands at $f900 and a background table, when present, at $f800.
; All code lives below the lowest table (an animation's tables follow the code: see FRAMES). The cartridge command (tarnov-cart, make_cart.sh in the
; checkout) sets the defines below with dasm -D:
;
;   MODE     1: PF0, PF1, PF2 once per line (20-pixel picture, or the left half of a 40-pixel
;               one); the right half of the screen repeats the left half, as the hardware does
;            2: reflected playfield, right half written during the line (tarnov -m2)
;            3: repeated playfield, right half written during the line (tarnov -m3)
;   ROWS     picture rows, 1 ... 192 (NTSC) or 1 ... 228 (PAL) divided by ROWLINES
;   ROWLINES scanlines per picture row, 1 ... 8 (default 1); each table keeps one entry per row
;   UPSIDE   1: tables run from the bottom row up (tarnov's default), 0: from the top row down
;   PAL      1: PAL frame of 312 lines with 228 picture lines, 0: NTSC, 262 and 192
;   COLOURS  1: one COLUPF value per row in screen_pfcol, 0: every row white
;   BACKGROUND  1: one COLUBK value per row in screen_pfbk, 0 (default): the background is black
;   FRAMES   when defined, 1 ... 256: an animation of that many frames (tarnov -f#), shown one
;            after another and looping, each for FRAMETIME video frames (1 ... 255, default 8);
;            ROWS counts the rows of one frame. The source is then tarnov's -a1 output (no ORG
;            lines): each frame's tables (screen_pf0a_0, screen_pf0a_1, ... each within a page)
;            and per table a pair of pointer tables (screen_pf0a_lo, screen_pf0a_hi) with one
;            entry per frame; it is included right behind the code, and the kernel reads the
;            shown frame's tables through zero-page pointers (see "Frames" below).
;   WORDS    with FRAMES, 1: the pointer tables are in .word statements (tarnov's -d.word sets
;            them too), two bytes an entry, the low one used
;
; One line in MARK colour stands just above and one just below the picture, so that the picture's
; rows can be found in a screen shot.

        processor 6502

        IFNCONST MODE
MODE = 3
        ENDIF
        IFNCONST ROWS
ROWS = 192
        ENDIF
        IFNCONST UPSIDE
UPSIDE = 1
        ENDIF
        IFNCONST PAL
PAL = 0
        ENDIF
        IFNCONST COLOURS
COLOURS = 0
        ENDIF
        IFNCONST ROWLINES
ROWLINES = 1
        ENDIF
        IFNCONST BACKGROUND
BACKGROUND = 0
        ENDIF
        IFCONST FRAMES
        IFNCONST FRAMETIME
FRAMETIME = 8
        ENDIF
        IFNCONST WORDS
WORDS   = 0
        ENDIF
        ENDIF

; The TIA registers, from beside this file (the cartridge command passes its directory to dasm
; with -I).
        INCLUDE "tarnov_equates.asm"

WHITE   = $0e

        IF PAL
LINES   = 312           ; whole frame
BLANK   = 45            ; vertical blank after the three VSYNC lines
AREA    = 228           ; picture lines
MARK    = $64           ; red in the PAL palette
        ELSE
LINES   = 262
BLANK   = 37
AREA    = 192
MARK    = $44           ; red in the NTSC palette
        ENDIF

        IF ROWLINES < 1 || ROWLINES > 8
        ECHO "ROWLINES must be 1 ... 8"
        ERR
        ENDIF
SHOWN   = ROWS * ROWLINES   ; picture lines in use
        IF ROWS < 1 || SHOWN > AREA
        ECHO "ROWS x ROWLINES must be 1 ...", [AREA]d
        ERR
        ENDIF
        IF MODE < 1 || MODE > 3
        ECHO "MODE must be 1, 2 or 3"
        ERR
        ENDIF
        IFCONST FRAMES
        IF FRAMES < 1 || FRAMES > 256 || (WORDS && FRAMES > 128)
        ECHO "FRAMES must be 1 ... 256 (1 ... 128 with WORDS)"
        ERR
        ENDIF
        IF FRAMETIME < 1 || FRAMETIME > 255
        ECHO "FRAMETIME must be 1 ... 255"
        ERR
        ENDIF
        ENDIF

; The picture with its two marker lines sits in the middle of the picture area; the top marker
; takes the last blank line when the picture fills the whole area.
TOP     = BLANK + (AREA - SHOWN) / 2 - 1
BOTTOM  = LINES - 3 - TOP - 1 - SHOWN - 1

        IF UPSIDE
FIRST   = ROWS - 1      ; the top row is the last value of each table
        ELSE
FIRST   = 0
        ENDIF

; Frames. In the vertical blank the shown frame's table addresses go from the pointer tables
; into zero-page pointers; the kernel reads each row with lda (pointer),y, 5 cycles since every
; table lies within a page. A row's first line stores its background (X) and colour (A),
; loaded at the end of the line before; its other lines (ROWLINES above 1) keep them and write
; only the playfield. The cycle counts are those after each instruction, counted from the
; start of the line; where two follow, the second is the one with a background table.
; Windows: COLUBK, COLUPF and PF0 by 22, PF1 by 28, PF2 by 38; mode 3's right half PF0 after
; 28 and by 49, PF1 after 39 and by 54, PF2 after 49 and by 64; mode 2's right half PF2 at
; exactly 48, PF1 after 39 and by 60, PF0 by 70.
;
; The last line of a row loads the next row's background and colour, 12 cycles more. With
; one scanline a row, a background table in mode 2 or both tables in mode 3, its work ends at
; 72 to 75: a WSYNC after it would be written at 75 to 78, at the line's very edge or too late.
; Such a line (EXACT) is padded to exactly 76 cycles and branches straight to the next line's
; first cycle, no WSYNC between; every load in it takes 5 cycles (page guards) and the branch 3
; (checked below: no page crossed).

; A zero-page pointer {1} from the shown frame's entries (X) of the tables {2} and {3}.
        MAC POINTER
{2}_operand = . + 1
        lda {2},x
        sta {1}
{3}_operand = . + 1
        lda {3},x
        sta {1}+1
        ENDM

; The row's (Y) background into X and colour into A, for the stores at its first line's start.
        MAC ROW_COLOURS
        IF BACKGROUND
        lda (pbk),y
        tax
        ENDIF
        IF COLOURS
        lda (pcol),y
        ELSE
        lda #WHITE
        ENDIF
        ENDM

; The left half, from cycle c on: PF0 at c + 8, PF1 at c + 16, PF2 at c + 24.
        MAC LEFT_HALF
        lda (p0a),y
        sta PF0
        lda (p1a),y
        sta PF1
        lda (p2a),y
        sta PF2
        ENDM

; Mode 3's right half, after LEFT_HALF from cycle c: PF0 at c + 32, PF1 at c + 40, PF2 at
; c + 48 (c is 2, 3 or 6: 50 ... 54).
        MAC RIGHT_REPEATED
        lda (p0b),y
        sta PF0
        lda (p1b),y
        sta PF1
        lda (p2b),y
        sta PF2
        ENDM

; A row's first line, A and X as ROW_COLOURS left them.
        MAC FIRST_LINE
        IF BACKGROUND
        stx COLUBK      ;     3
        ENDIF
        sta COLUPF      ;  3  6
        IF MODE == 2 && BACKGROUND == 0
        bit $80         ;  6     3 cycles of nothing: mode 2's right half wants cycle 6
        ENDIF
        LEFT_HALF       ; PF0 at 11/14, PF1 at 19/22, PF2 at 27/30 (mode 2: 14, 22, 30)
        IF MODE == 3
        RIGHT_REPEATED  ; PF0 at 35/38, PF1 at 43/46, PF2 at 51/54
        ENDIF
        IF MODE == 2
        ; The reflected right half: PF2's value waits in X for its store at exactly 48.
        lda (p2b),y     ; 35
        tax             ; 37
        lda (p1b),y     ; 42
        sta PF1         ; 45    after 39, by 60
        stx PF2         ; 48    exactly
        lda (p0b),y     ; 53
        IF EXACT
        sta.w PF0       ; 57    by 70; absolute, 4 cycles: the exact line's one cycle more
        ELSE
        sta PF0         ; 56    by 70
        ENDIF
        ENDIF
        ENDM

; A row's other line: the colours stay; only the playfield.
        MAC OTHER_LINE
        IF MODE == 3
        nop             ;  2    PF2 of the right half at 50, not at the edge of 48
        ENDIF
        LEFT_HALF       ; PF0 at 8, PF1 at 16, PF2 at 24 (mode 3: 10, 18, 26)
        IF MODE == 3
        RIGHT_REPEATED  ; PF0 at 34, PF1 at 42, PF2 at 50
        ENDIF
        IF MODE == 2
        lda (p0b),y     ; 29
        sta PF0         ; 32    by 70
        lda (p1b),y     ; 37
        sta PF1         ; 40    after 39, by 60
        lda (p2b),y     ; 45
        sta PF2         ; 48    exactly
        ENDIF
        ENDM

; All rows of the shown frame, Y at the first one. The last line of a row ends (cycles with one
; scanline a row; ROWLINES above 1 add 2 for the longer branch back, after an OTHER_LINE that
; ends at 24, 48 or 50):
;   mode 1  27 or 30, then 9 ... 19 more: by 49
;   mode 3  51 white 60, colours 63; 54 background and white 70, both 54 + 19 = 73: EXACT
;   mode 2  56 white 65, colours 68; 57 with a background: white 72, both 76: EXACT
;   ROWLINES above 1: by 50 + 21 = 71
        MAC FRAME_ROWS
row:    sta WSYNC       ;  0
rowstart:
        FIRST_LINE
        REPEAT ROWLINES - 1
        sta WSYNC       ;  0
        OTHER_LINE
        REPEND
        IF UPSIDE
        dey
        ELSE
        iny
        ENDIF
        ROW_COLOURS     ; past the last row bytes not shown, perhaps a cycle more each
        IF EXACT && (MODE == 3 || COLOURS == 0)
        bit $80         ; 71, 3 cycles of nothing: cpy ends at 73, bne at 76
        ENDIF
        IF UPSIDE
        cpy #$ff
        ELSE
rows_operand = . + 1
        cpy #ROWS
        ENDIF
        IF ROWLINES == 1
        IF EXACT
        bne rowstart    ; 76: the next line's first cycle
        IF >rowstart != >.
        ECHO "the exact row loop crosses a page at", rowstart
        ERR
        ENDIF
        ELSE
        bne row
        ENDIF
        ELSE
        beq shown       ; the row's lines are too long for a branch back
        jmp row
shown:
        ENDIF
        ENDM

        IFCONST FRAMES
        IF ROWLINES == 1 && BACKGROUND && (MODE == 2 || (MODE == 3 && COLOURS))
EXACT   = 1             ; see "Frames" below
        ELSE
EXACT   = 0
        ENDIF

; Zero-page RAM of an animation: the video frames left for the shown frame, its number, and
; the addresses of its tables, copied from the pointer tables in each vertical blank.
        SEG.U ram
        ORG $80
timer   ds 1
current ds 1
pbk     ds 2            ; screen_pfbk_<current>
pcol    ds 2            ; screen_pfcol_<current>
p0a     ds 2            ; screen_pf0a_<current> and so on
p1a     ds 2
p2a     ds 2
p0b     ds 2
p1b     ds 2
p2b     ds 2
        ENDIF

        SEG code
        ORG $f000

reset:  sei
        cld
        ldx #0
        txa
clear:  dex             ; zero page RAM and every TIA register
        txs
        pha
        bne clear       ; leaves the stack pointer at $ff
        IF MODE == 2
        lda #1          ; reflected playfield
        sta CTRLPF
        ENDIF
        IFCONST FRAMES
frametime_operand = . + 1
        lda #FRAMETIME  ; frame 0 (current is 0) for FRAMETIME video frames
        sta timer
        ENDIF

frame:  lda #2
        sta VBLANK
        sta VSYNC
        sta WSYNC
        sta WSYNC
        sta WSYNC
        lda #0
        sta VSYNC

        IFCONST FRAMES
        ; The shown frame's table addresses into the zero-page pointers, then one video frame
        ; less for it (the next frame after the last one): four blank lines, each well within
        ; its 76 cycles (at most 62).
        ldx current
        IF WORDS
        txa             ; word pointer tables: two bytes an entry, at 2 x current
        asl
        tax
        ENDIF
        IF BACKGROUND
        POINTER pbk, screen_pfbk_lo, screen_pfbk_hi
        ENDIF
        IF COLOURS
        POINTER pcol, screen_pfcol_lo, screen_pfcol_hi
        ENDIF
        POINTER p0a, screen_pf0a_lo, screen_pf0a_hi
        sta WSYNC
        POINTER p1a, screen_pf1a_lo, screen_pf1a_hi
        POINTER p2a, screen_pf2a_lo, screen_pf2a_hi
        IF MODE != 1
        POINTER p0b, screen_pf0b_lo, screen_pf0b_hi
        ENDIF
        sta WSYNC
        IF MODE != 1
        POINTER p1b, screen_pf1b_lo, screen_pf1b_hi
        POINTER p2b, screen_pf2b_lo, screen_pf2b_hi
        ENDIF
        sta WSYNC
        dec timer
        bne same        ; the same frame once more
frametime_again_operand = . + 1
        lda #FRAMETIME
        sta timer
        inc current
        lda current
frames_operand = . + 1
        cmp #FRAMES & $ff   ; 256 frames: current wraps to 0 by itself
        bne same
        lda #0
        sta current
same:   sta WSYNC
top_operand = . + 1
        ldx #TOP - 4
        ELSE
top_operand = . + 1
        ldx #TOP
        ENDIF
top:    sta WSYNC
        dex
        bne top

        ; Top marker line: every playfield bit set, in MARK colour, all written during the
        ; horizontal blank.
        lda #0
        sta VBLANK
mark_above_operand = . + 1
        lda #MARK
        sta COLUPF
        lda #$ff
        sta PF0
        sta PF1
        sta PF2
first_operand = . + 1
        ldy #FIRST
        IFCONST FRAMES
        ROW_COLOURS     ; the first row's, stored at the start of its line
        ELSE
        IF BACKGROUND
        ldx screen_pfbk,y   ; the first row's background, stored at the start of its line
        ENDIF
        ENDIF

        IFCONST FRAMES
        FRAME_ROWS
        ELSE

; One picture line. The cycle counts are those after each instruction, counted from the start of
; the line (the end of WSYNC); where a second count follows, it is the one with a background
; table, whose value X holds when the line starts and which takes the first 3 cycles. The left
; half's registers are written before the beam reaches them (COLUBK and PF0 by 22, PF1 by 28,
; PF2 by 38); the right half's ones after the left copy is drawn and before the right copy
; starts. Each table lies within one page, so every indexed load takes 4 cycles.
        MAC PICTURE_LINE
        sta WSYNC       ;  0
        IF BACKGROUND
        stx COLUBK      ;       3
        ENDIF
        IF COLOURS
        lda screen_pfcol,y  ;  4    7
        ELSE
        lda #WHITE      ;  2    5
        nop             ;  4    7    same timing as with a colour table
        ENDIF
        sta COLUPF      ;  7   10
        lda screen_pf0a,y   ; 11   14
        sta PF0         ; 14   17
        lda screen_pf1a,y   ; 18   21
        sta PF1         ; 21   24
        lda screen_pf2a,y   ; 25   28
        sta PF2         ; 28   31
        IF MODE == 3
        ; Repeated right half: PF0 shows again from cycle 49 on, PF1 from 54, PF2 from 65.
        lda screen_pf0b,y   ; 32   35
        IF !BACKGROUND
        nop             ; 34
        ENDIF
        sta PF0         ; 37   38    after 28, before 49
        lda screen_pf1b,y   ; 41   42
        IF !BACKGROUND
        nop             ; 43
        ENDIF
        sta PF1         ; 46   45    after 39, before 54
        lda screen_pf2b,y   ; 50   49
        nop             ; 52   51
        nop             ; 54   53
        sta PF2         ; 57   56    after 49, before 65
        ENDIF
        IF MODE == 2
        ; Reflected right half: PF2 again right after its left copy (from cycle 49 on), then
        ; PF1 from 60 and PF0 from 71. PF2 changes between its two copies, so its store must
        ; end at exactly cycle 48: earlier cuts the left copy short, later shows the old last
        ; pixel once more.
        IF BACKGROUND
        ldx screen_pf2b,y   ;      35
        lda screen_pf0b,y   ;      39
        sta PF0         ;      42    after 28, before 71
        bit $80         ;      45    3 cycles of nothing
        stx PF2         ;      48    exactly
        lda screen_pf1b,y   ;      52
        sta PF1         ;      55    after 39, before 60
        ELSE
        ldx screen_pf2b,y   ; 32
        lda screen_pf0b,y   ; 36
        sta PF0         ; 39    after 28, before 71
        lda screen_pf1b,y   ; 43
        nop             ; 45
        stx PF2         ; 48    exactly
        sta PF1         ; 51    after 39, before 60
        ENDIF
        ENDIF
        ENDM

; One picture row: ROWLINES picture lines of the same table entries, then the next row. With a
; background table X is loaded again before each line (mode 2 uses it for PF2), at the end of
; the last line with the next row's value. Every line ends by cycle 72 at most (mode 3 with a
; background table and ROWLINES above 1).
row:
        REPEAT ROWLINES - 1
        PICTURE_LINE
        IF BACKGROUND
        ldx screen_pfbk,y
        ENDIF
        REPEND
        PICTURE_LINE
        IF UPSIDE
        dey
        ELSE
        iny
        ENDIF
        IF BACKGROUND
        ldx screen_pfbk,y   ; past the last row a byte of the same page, not shown
        ENDIF
        IF UPSIDE
        cpy #$ff
        ELSE
rows_operand = . + 1
        cpy #ROWS
        ENDIF
        IF ROWLINES == 1
        bne row
        ELSE
        beq shown       ; the row's lines are too long for a branch back
        jmp row
shown:
        ENDIF
        ENDIF

        ; Bottom marker line, on a black background again. After a row loop of exact lines
        ; the line has begun already (at cycle -1 ... 1): the stores below still land in its
        ; horizontal blank.
        IFCONST FRAMES
        IF !EXACT
        sta WSYNC
        ENDIF
        ELSE
        sta WSYNC
        ENDIF
        IF BACKGROUND
        lda #0
        sta COLUBK
        ENDIF
mark_below_operand = . + 1
        lda #MARK
        sta COLUPF
        lda #$ff
        sta PF0
        sta PF1
        sta PF2

        sta WSYNC
        lda #0
        sta PF0
        sta PF1
        sta PF2
        lda #2
        sta VBLANK
bottom_operand = . + 1
        ldx #BOTTOM
bottom: sta WSYNC
        dex
        bne bottom
        jmp frame

        IFCONST FRAMES
; The animation's tables right behind the code, where their page guards place them; the
; cartridge command reads this line's byte count when they do not fit.
tables:
        INCLUDE "picture.asm"
        IF . > $fffa || . < tables
        ECHO "the tables need", [. - tables]d, "bytes, the cartridge has", [$fffa - tables]d
        ERR
        ENDIF
        ELSE
code_end:
        IF BACKGROUND
TABLES  = $f800
        ELSE
TABLES  = $f900
        ENDIF
        IF . > TABLES
        ECHO "display code reaches", ., "- the tables start at", TABLES
        ERR
        ENDIF

        INCLUDE "picture.asm"
        ENDIF

        ORG $fffa
        .word reset     ; NMI
        .word reset     ; RESET
        .word reset     ; IRQ
