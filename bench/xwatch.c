/* Watches the program from a second X client.
 *   xwatch icon CLASS LIMIT_MS PROGRAM [ARGS...]
 *       Starts PROGRAM and prints the milliseconds until a small viewable
 *       window of that class exists (its icon, docked in the tray); then ends
 *       the program with SIGTERM and waits for it. Exit 1 when no icon comes
 *       within LIMIT_MS (or one of that class is there before the start).
 *   xwatch stall CLASS SECONDS
 *       Sends that icon window a _NET_WM_PING every 5 ms for SECONDS, one at
 *       a time, and prints how many ms each answer took. The toolkit answers
 *       from its event loop, so a late answer is a stalled GUI thread.
 *   xwatch stall-window TITLE SECONDS
 *       The same for a viewable window with that title (under Wine the
 *       docked icon is a window of explorer.exe, another process). */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

/* Windows vanish while we look at them. */
static int ignore_errors(Display *display, XErrorEvent *error) {
  (void)display;
  (void)error;
  return 0;
}

static int is_icon(Display *display, Window window, const char *class_name) {
  XClassHint hint = {0};
  if (!XGetClassHint(display, window, &hint)) return 0;
  int match = (hint.res_class && strcasecmp(hint.res_class, class_name) == 0) ||
              (hint.res_name && strcasecmp(hint.res_name, class_name) == 0);
  if (hint.res_class) XFree(hint.res_class);
  if (hint.res_name) XFree(hint.res_name);
  if (!match) return 0;
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) &&
         attributes.map_state == IsViewable && attributes.width <= 64 && attributes.height <= 64;
}

static Window find_icon(Display *display, Window window, const char *class_name) {
  if (is_icon(display, window, class_name)) return window;
  Window root, parent, *children = NULL;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) found = find_icon(display, children[i], class_name);
  if (children) XFree(children);
  return found;
}

static int icon_time(Display *display, const char *class_name, double limit, char **program) {
  /* An icon left from the start before must be gone first. */
  for (int i = 0; find_icon(display, DefaultRootWindow(display), class_name); ++i) {
    if (i == 5000) {
      fprintf(stderr, "xwatch: an icon of class %s is still there\n", class_name);
      return 1;
    }
    usleep(1000);
  }
  const double start = now_ms();
  pid_t child = fork();
  if (child == 0) {
    execvp(program[0], program);
    _exit(127);
  }
  int found = 0;
  while (now_ms() - start < limit) {
    if (find_icon(display, DefaultRootWindow(display), class_name)) {
      printf("%.1f\n", now_ms() - start);
      found = 1;
      break;
    }
    if (waitpid(child, NULL, WNOHANG) == child) {
      fprintf(stderr, "xwatch: the program ended before its icon came\n");
      return 1;
    }
    usleep(500);
  }
  if (!found) fprintf(stderr, "xwatch: no icon within %.0f ms\n", limit);
  kill(child, SIGTERM);
  waitpid(child, NULL, 0);
  return found ? 0 : 1;
}

static int is_titled(Display *display, Window window, const char *title) {
  char *name = NULL;
  if (!XFetchName(display, window, &name) || !name) return 0;
  int match = strcmp(name, title) == 0;
  XFree(name);
  XWindowAttributes attributes;
  return match && XGetWindowAttributes(display, window, &attributes) &&
         attributes.map_state == IsViewable;
}

static Window find_titled(Display *display, Window window, const char *title) {
  if (is_titled(display, window, title)) return window;
  Window root, parent, *children = NULL;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) found = find_titled(display, children[i], title);
  if (children) XFree(children);
  return found;
}

static int stall(Display *display, Window target, double seconds) {
  Window root = DefaultRootWindow(display);
  Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  /* Toolkits send the answer to the root window for structure (Qt) or
   * substructure listeners. */
  XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
  const double end = now_ms() + seconds * 1e3;
  long serial = 0;
  while (now_ms() < end) {
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)ping;
    event.xclient.data.l[1] = ++serial;
    event.xclient.data.l[2] = (long)target;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
    const double sent = now_ms();
    int answered = 0;
    while (!answered && now_ms() - sent < 30e3) {
      while (XPending(display)) {
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == protocols &&
            (Atom)event.xclient.data.l[0] == ping && event.xclient.data.l[1] == serial) {
          answered = 1;
        }
      }
      if (answered) break;
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(ConnectionNumber(display), &readable);
      struct timeval wait = {0, 1000};
      select(ConnectionNumber(display) + 1, &readable, NULL, NULL, &wait);
    }
    if (!answered) {
      fprintf(stderr, "xwatch: no answer for 30 s\n");
      return 1;
    }
    printf("%.1f\n", now_ms() - sent);
    fflush(stdout);
    usleep(5000);
  }
  return 0;
}

int main(int argc, char **argv) {
  Display *display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "xwatch: no display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  if (argc >= 5 && strcmp(argv[1], "icon") == 0) return icon_time(display, argv[2], atof(argv[3]), argv + 4);
  if (argc == 4 && (strcmp(argv[1], "stall") == 0 || strcmp(argv[1], "stall-window") == 0)) {
    const int by_title = strcmp(argv[1], "stall-window") == 0;
    Window root = DefaultRootWindow(display);
    Window target = by_title ? find_titled(display, root, argv[2]) : find_icon(display, root, argv[2]);
    if (!target) {
      fprintf(stderr, "xwatch: no %s %s\n", by_title ? "window titled" : "icon of class", argv[2]);
      return 1;
    }
    return stall(display, target, atof(argv[3]));
  }
  fprintf(stderr, "usage: %s icon CLASS LIMIT_MS PROGRAM [ARGS...] | stall CLASS SECONDS |"
          " stall-window TITLE SECONDS\n", argv[0]);
  return 2;
}
