/* Waits for Y or N (either case) and returns 1 for yes, 0 for no. */
#include <conio.h>
#include <ctype.h>

int ask_yes_no(const char *question)
{
    int c;
    cputs(question);
    cputs(" (Y/N) ");
    do {
        c = toupper(getch());
    } while (c != 'Y' && c != 'N');
    putch(c);
    cputs("\r\n");
    return c == 'Y';
}
