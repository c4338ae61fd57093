; Shows a tarnov picture on the Atari 2600, each picture row ROWLINES scanlines high (DASM, 4 KB
; cartridge).
;
; The picture comes in as picture.asm, written by tarnov with -r (ORG lines) and -d.byte or
; -d.word: the playfield tables start at $fa00 and follow page by page up to $ff00 at most, a
; colour table, when present, stands at $f900 and a background table, when present, at $f800.
; All code lives below the lowest table. The cartridge command (tarnov-cart, make_cart.sh in the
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

; The picture with its two marker lines sits in the middle of the picture area; the top marker
; takes the last blank line when the picture fills the whole area.
TOP     = BLANK + (AREA - SHOWN) / 2 - 1
BOTTOM  = LINES - 3 - TOP - 1 - SHOWN - 1

        IF UPSIDE
FIRST   = ROWS - 1      ; the top row is the last value of each table
        ELSE
FIRST   = 0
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

frame:  lda #2
        sta VBLANK
        sta VSYNC
        sta WSYNC
        sta WSYNC
        sta WSYNC
        lda #0
        sta VSYNC

        ldx #TOP
top:    sta WSYNC
        dex
        bne top

        ; Top marker line: every playfield bit set, in MARK colour, all written during the
        ; horizontal blank.
        lda #0
        sta VBLANK
        lda #MARK
        sta COLUPF
        lda #$ff
        sta PF0
        sta PF1
        sta PF2
        ldy #FIRST
        IF BACKGROUND
        ldx screen_pfbk,y   ; the first row's background, stored at the start of its line
        ENDIF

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
        cpy #ROWS
        ENDIF
        IF ROWLINES == 1
        bne row
        ELSE
        beq shown       ; the row's lines are too long for a branch back
        jmp row
shown:
        ENDIF

        ; Bottom marker line, on a black background again.
        sta WSYNC
        IF BACKGROUND
        lda #0
        sta COLUBK
        ENDIF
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
        ldx #BOTTOM
bottom: sta WSYNC
        dex
        bne bottom
        jmp frame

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

        ORG $fffa
        .word reset     ; NMI
        .word reset     ; RESET
        .word reset     ; IRQ
