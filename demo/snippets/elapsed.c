/* Seconds between two times of day given as seconds since midnight,
   counted across midnight when the end lies before the start. */
long elapsed_seconds(long start, long end)
{
    const long day = 24L * 60L * 60L;
    return end >= start ? end - start : end + day - start;
}
