/* The floor of a safe save: writes the bytes of SOURCE to TARGET the way a careful program
 * must, and nothing else. An unnamed file in TARGET's folder (O_TMPFILE), the bytes in blocks of
 * a megabyte with the disk started on each block as it is handed over, fsync, a name, rename
 * over TARGET, fsync of the folder. The bytes are read from SOURCE a block at a time (from the
 * page cache once SOURCE has just been written), so the program holds one block.
 *
 *   safe_write_floor SOURCE TARGET
 *   safe_write_floor --version     one line and nothing else: the start-up of a small C program
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char block[1 << 20];

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    puts("safe_write_floor 1");
    return 0;
  }
  if (argc != 3) {
    fprintf(stderr, "usage: safe_write_floor SOURCE TARGET\n");
    return 2;
  }
  int in = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (in < 0) return perror(argv[1]), 1;
  char folder[4096];
  snprintf(folder, sizeof folder, "%s", argv[2]);
  char* slash = strrchr(folder, '/');
  if (slash == NULL) strcpy(folder, ".");
  else if (slash == folder) folder[1] = '\0';
  else *slash = '\0';
  int out = open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  if (out < 0) return perror(folder), 1;
  off_t done = 0;
  for (;;) {
    ssize_t n = read(in, block, sizeof block);
    if (n < 0) return perror(argv[1]), 1;
    if (n == 0) break;
    for (ssize_t put = 0; put < n;) {
      ssize_t w = write(out, block + put, (size_t)(n - put));
      if (w <= 0) return perror(argv[2]), 1;
      put += w;
    }
    sync_file_range(out, done, n, SYNC_FILE_RANGE_WRITE);
    done += n;
  }
  close(in);
  if (fsync(out) != 0) return perror(argv[2]), 1;
  char temp[4200], descriptor[64];
  snprintf(temp, sizeof temp, "%s/.floor-%d", folder, (int)getpid());
  snprintf(descriptor, sizeof descriptor, "/proc/self/fd/%d", out);
  unlink(temp);
  if (linkat(AT_FDCWD, descriptor, AT_FDCWD, temp, AT_SYMLINK_FOLLOW) != 0) return perror(temp), 1;
  close(out);
  if (rename(temp, argv[2]) != 0) return perror(argv[2]), 1;
  int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return 0;
}
