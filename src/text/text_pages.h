// Help and end-text pages: an article of plain 8-bit text with a small markup (^P page, ^E end,
// ^; comment, ^B bar, ^C colour, ^> middle, ^L place, ^G picture, ^T timed picture) laid out one
// page at a time on the 320 x 200 layout frame, and the pager that steps through its pages.
//
// Contract of an article in memory: a zero byte follows the last character (CA_LoadFile stores
// one). Every scan stops at that zero byte, so a file without ^E, or a number or line that runs
// into the end, never reads past it. Coordinates are layout pixels.
#ifndef TARNVALE_TEXT_TEXT_PAGES_H
#define TARNVALE_TEXT_TEXT_PAGES_H

#include <cstdint>

constexpr int TEXTROWS = 15;          // text rows of a page
constexpr int TOPMARGIN = 16;         // y of the first row
constexpr int TEXTFONTHEIGHT = 10;    // pixels from one row to the next
constexpr int LEFTMARGIN = 16;        // left margin of every row at the start of a page
constexpr int RIGHTMARGIN = 304;      // right margin of every row at the start of a page
constexpr int SCREENMID = 160;        // the page's middle (^> and the picture side rule)
constexpr int PICMARGIN = 8;          // gap between a picture and the text beside it
constexpr int SPACEWIDTH = 7;         // advance of one space after a word
constexpr int WORDLIMIT = 80;         // a word of this many characters stops the program
constexpr int PAGEBACKCOLOR = 17;     // page background colour
constexpr int PAGENUMBERCOLOR = 0x4F; // colour of the page counter
constexpr int CACHESCANLIMIT = 30000; // characters scanned for ^E
constexpr int NUMBERLIMIT = 99999;    // numbers in commands saturate here (their digits are all read)
constexpr int PICDELAYLIMIT = 700;    // longest wait of a ^T command, tics (10 s)

extern const char *text;             // reading position in the article being laid out
extern int pagenum;                  // pages laid out so far (the page on screen, 1 …)
extern int numpages;                 // ^P commands found before ^E
extern int rowon;                    // current text row, 0 … 14
extern int leftmargin[TEXTROWS];     // left margin of each row (moved by pictures)
extern int rightmargin[TEXTROWS];    // right margin of each row (moved by pictures)
extern int picx, picy, picnum, picdelay;  // arguments of the last ^G / ^T / ^B command
extern bool layoutdone;              // the page being laid out is complete

// Loads "HELPART." + extension, pages through it, frees it, fades out over 30 steps and frees
// the menu music. A missing or empty file shows nothing.
void HelpScreens();
// Stops digitized sound, pages through the end text of gamestate.episode (ENDART1 … ENDART6),
// frees it, fades out, sets font colours 0 on 15, clears the keys, re-centres a grabbed mouse and
// frees the music. A missing file or an episode outside 0 … 5 shows nothing.
void EndText();
// The pager: lays out the first page, fades in, then pages forward and back with the controls
// until Escape or button 1; forward stops at page numpages or at the last page the layout finds,
// whichever comes first. `article` must end with a zero byte.
void ShowArticle(char *article);
// Makes `article` (zero-terminated) the article being laid out, from its start, with `filename`
// named in the messages of damaged markup (null: "the text page"). ShowArticle does this itself.
void BeginArticle(const char *article, const char *filename);
// Lays out the page at `text` (which must start with ^P after blanks) and leaves `text` at the
// next page's ^P or at ^E; pagenum grows by one; with `shownumber` the counter is drawn.
void PageLayout(bool shownumber);
// Counts the pages and loads the pictures up to ^E, then the page frame (chunks 6 … 9); `text`
// goes back to the start. Quit when no ^E comes within 30000 characters.
void CacheLayoutGraphics();
// pagenum − 1 and `text` back to where the layout began the page of that index, or, for a page not
// laid out since BeginArticle / ShowArticle, to the ^ of the previous ^P (never before the start).
void BackPage();
// One command at `text` (on its ^).
void HandleCommand();
// One word at `text`: measured, wrapped, drawn, followed by its spaces.
void HandleWord();
// One character below "!" at `text`: a line end starts a new line, others are skipped.
void HandleCtrls();
// The next row; past row 14 the page is done and `text` skips to the next ^E or ^P.
void NewLine();
// Skips to the next decimal digit and returns the run of digits there (at most NUMBERLIMIT);
// 0 when the article ends first.
int ParseNumber();
// Reads picy, picx, picnum and skips the rest of the line.
void ParsePicCommand();
// Reads picy, picx, picnum, picdelay and skips the rest of the line.
void ParseTimedCommand();
// Shows the page so far, waits picdelay tics, then draws the picture without moving a margin.
void TimedPicCommand();
// Skips up to and including the next line end (or to the article's end).
void RipToEOL();

#endif
