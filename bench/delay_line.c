/* A fixed round-trip delay where the kernel has no netem: a TUN device whose
 * far end answers every ICMP echo request routed into it, after the delay.
 *   delay_line DEVICE DELAY_MS
 * Run it inside the network namespace that holds DEVICE (made beforehand
 * with `ip tuntap add dev DEVICE mode tun`). Only echo requests are
 * answered; everything else is dropped. Ends on SIGTERM. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#define SLOTS 256
#define MTU 2048

struct pending {
  struct timespec due;
  size_t size;
  unsigned char packet[MTU];
};

static struct pending queue[SLOTS];
static unsigned head, tail; /* queue[head..tail) in order of arrival */

static uint16_t checksum(const unsigned char *bytes, size_t size) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < size; i += 2) sum += (uint32_t)(bytes[i] << 8 | bytes[i + 1]);
  if (size % 2) sum += (uint32_t)bytes[size - 1] << 8;
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return (uint16_t)~sum;
}

static int before(const struct timespec *a, const struct timespec *b) {
  return a->tv_sec < b->tv_sec || (a->tv_sec == b->tv_sec && a->tv_nsec < b->tv_nsec);
}

/* The echo request turned into its reply: addresses swapped (the IP
 * checksum stays right), type 0, ICMP checksum anew. */
static int make_reply(unsigned char *packet, size_t size) {
  if (size < 20 || packet[0] >> 4 != 4 || packet[9] != 1) return 0;
  size_t header = (size_t)(packet[0] & 0x0F) * 4;
  if (header < 20 || size < header + 8 || packet[header] != 8) return 0;
  unsigned char address[4];
  memcpy(address, packet + 12, 4);
  memcpy(packet + 12, packet + 16, 4);
  memcpy(packet + 16, address, 4);
  unsigned char *icmp = packet + header;
  icmp[0] = 0;
  icmp[2] = icmp[3] = 0;
  uint16_t sum = checksum(icmp, size - header);
  icmp[2] = (unsigned char)(sum >> 8);
  icmp[3] = (unsigned char)sum;
  return 1;
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s DEVICE DELAY_MS\n", argv[0]);
    return 2;
  }
  const long delay_ns = atol(argv[2]) * 1000000L;
  int fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
  struct ifreq request;
  memset(&request, 0, sizeof request);
  request.ifr_flags = IFF_TUN | IFF_NO_PI;
  strncpy(request.ifr_name, argv[1], IFNAMSIZ - 1);
  if (fd < 0 || ioctl(fd, TUNSETIFF, &request) != 0) {
    perror("delay_line: /dev/net/tun");
    return 1;
  }
  signal(SIGTERM, SIG_DFL);
  for (;;) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    /* Send everything that is due. */
    while (head != tail && !before(&now, &queue[head % SLOTS].due)) {
      struct pending *p = &queue[head % SLOTS];
      if (write(fd, p->packet, p->size) < 0) perror("delay_line: write");
      ++head;
    }
    struct timespec wait = {1, 0};
    if (head != tail) {
      const struct timespec *due = &queue[head % SLOTS].due;
      long ns = (due->tv_sec - now.tv_sec) * 1000000000L + (due->tv_nsec - now.tv_nsec);
      wait.tv_sec = ns / 1000000000L;
      wait.tv_nsec = ns % 1000000000L;
    }
    struct pollfd readable = {fd, POLLIN, 0};
    if (ppoll(&readable, 1, &wait, NULL) <= 0) continue;
    if (tail - head == SLOTS) {
      unsigned char dropped[MTU];
      if (read(fd, dropped, sizeof dropped) < 0) perror("delay_line: read");
      continue;
    }
    struct pending *p = &queue[tail % SLOTS];
    ssize_t size = read(fd, p->packet, sizeof p->packet);
    if (size <= 0 || !make_reply(p->packet, (size_t)size)) continue;
    p->size = (size_t)size;
    clock_gettime(CLOCK_MONOTONIC, &p->due);
    p->due.tv_nsec += delay_ns % 1000000000L;
    p->due.tv_sec += delay_ns / 1000000000L + p->due.tv_nsec / 1000000000L;
    p->due.tv_nsec %= 1000000000L;
    ++tail;
  }
}
