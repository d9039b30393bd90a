/* Saves and restores the 80x25 colour text screen (4000 bytes at B800:0000),
   for a real-mode DOS compiler with far pointers. */
#include <dos.h>
#include <string.h>

static unsigned char saved[4000];

void save_screen(void)
{
    movedata(0xB800, 0, FP_SEG(saved), FP_OFF(saved), sizeof saved);
}

void restore_screen(void)
{
    movedata(FP_SEG(saved), FP_OFF(saved), 0xB800, 0, sizeof saved);
}
