/* The least a program can do for one keep-alive probe: look the name up
 * (getaddrinfo, IPv4) and send one echo request with 64 capital letters
 * over an ICMP datagram ("ping") socket, waiting up to 500 ms for its reply.
 *   peer_probe HOST N    N probes back to back; per probe "wall_us cpu_us"
 * A probe without a reply ends the run with exit 1. */
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

static double micros(clockid_t clock) {
  struct timespec now;
  clock_gettime(clock, &now);
  return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

static int probe(const char *host, unsigned short sequence) {
  struct addrinfo hints = {0}, *found = NULL;
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  if (getaddrinfo(host, NULL, &hints, &found) != 0 || found == NULL) return -1;
  struct sockaddr_in to = *(struct sockaddr_in *)found->ai_addr;
  freeaddrinfo(found);

  int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
  if (fd < 0) return -1;
  /* Type 8, code 0; the kernel fills in identifier and checksum. */
  unsigned char request[8 + 64] = {8, 0, 0, 0, 0, 0, (unsigned char)(sequence >> 8),
                                   (unsigned char)sequence};
  for (int i = 0; i < 64; ++i) request[8 + i] = (unsigned char)('A' + rand() % 26);
  int ok = -1;
  if (sendto(fd, request, sizeof request, 0, (struct sockaddr *)&to, sizeof to) == sizeof request) {
    double deadline = micros(CLOCK_MONOTONIC) + 500e3;
    unsigned char reply[1500];
    for (;;) {
      int left = (int)((deadline - micros(CLOCK_MONOTONIC)) / 1e3);
      struct pollfd waiting = {fd, POLLIN, 0};
      if (left <= 0 || poll(&waiting, 1, left) <= 0) break;
      ssize_t size = recv(fd, reply, sizeof reply, 0);
      if (size == (ssize_t)sizeof request && reply[0] == 0 && reply[6] == request[6] &&
          reply[7] == request[7] && memcmp(reply + 8, request + 8, 64) == 0) {
        ok = 0;
        break;
      }
    }
  }
  close(fd);
  return ok;
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s HOST N\n", argv[0]);
    return 2;
  }
  int count = atoi(argv[2]);
  for (int i = 0; i < count; ++i) {
    double wall = micros(CLOCK_MONOTONIC), cpu = micros(CLOCK_PROCESS_CPUTIME_ID);
    if (probe(argv[1], (unsigned short)i) != 0) {
      fprintf(stderr, "probe %d: no reply\n", i + 1);
      return 1;
    }
    printf("%.1f %.1f\n", micros(CLOCK_MONOTONIC) - wall, micros(CLOCK_PROCESS_CPUTIME_ID) - cpu);
  }
  return 0;
}
