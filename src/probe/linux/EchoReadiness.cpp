/*
 * Finds out how an echo can be sent, trying a ping socket the program opens itself first and the
 * helper's --check run second. The helper file is examined only when both fail. Those findings
 * pick the cause and the fix that NoEchoMessage writes, in German.
 */
#include "probe/linux/EchoReadiness.h"

#include <sys/capability.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "probe/linux/EchoHelperClient.h"
#include "probe/linux/SocketEcho.h"

namespace stayvo {

namespace {

bool FileHasRawCapability(const std::string& path) {
  // Null also when the file carries no capabilities at all, so that case counts as lacking
  // CAP_NET_RAW.
  cap_t caps = cap_get_file(path.c_str());
  if (caps == nullptr) return false;
  cap_flag_value_t permitted = CAP_CLEAR;
  const bool has = cap_get_flag(caps, CAP_NET_RAW, CAP_PERMITTED, &permitted) == 0 &&
                   permitted == CAP_SET;
  cap_free(caps);
  return has;
}

bool OnNosuidMount(const std::string& path) {
  struct statvfs info {};
  // A failed statvfs counts as not nosuid.
  return statvfs(path.c_str(), &info) == 0 && (info.f_flag & ST_NOSUID) != 0;
}

}  // namespace

EchoReadiness CheckEchoReadiness(const std::string& helperPath) {
  EchoReadiness readiness;
  // The socket is opened only as a test and is closed at once. The early returns leave the helper
  // flags false, since those flags are filled only for None.
  if (const int fd = OpenPingSocket(); fd >= 0) {
    close(fd);
    readiness.way = EchoWay::PingSocket;
    return readiness;
  }
  if (EchoHelperCanSend(helperPath)) {
    readiness.way = EchoWay::Helper;
    return readiness;
  }
  struct stat info {};
  // An empty path is never passed to stat, and a directory or other non-regular file counts as
  // missing.
  readiness.helperFound = !helperPath.empty() && stat(helperPath.c_str(), &info) == 0 &&
                          S_ISREG(info.st_mode);
  if (readiness.helperFound) {
    readiness.helperHasCapability = FileHasRawCapability(helperPath);
    readiness.helperOnNosuidMount = OnNosuidMount(helperPath);
  }
  return readiness;
}

std::string NoEchoMessage(const EchoReadiness& readiness, const std::string& helperPath) {
  std::string text =
      "Auto-Ping ist eingeschaltet, aber Stayvo kann auf diesem System keine Pings senden.\n\n"
      "Ursache: Normale Benutzer dürfen hier keine Ping-Sockets öffnen "
      "(net.ipv4.ping_group_range), und ";
  const std::string sysctlFix =
      "Ping-Sockets für alle Benutzer erlauben, dauerhaft mit einer Datei in /etc/sysctl.d, "
      "z. B. /etc/sysctl.d/60-stayvo-ping.conf, mit der Zeile\n"
      "    net.ipv4.ping_group_range = 0 2147483647\n"
      "und danach: sysctl --system\n\n";
  const std::string setcapFix = "setcap cap_net_raw+p " + helperPath + "\n\n";
  // Branch order matters. On a nosuid mount the capability has no effect whether it is set or not,
  // so that cause is checked before the capability flag. Only the last case offers the setcap fix;
  // the sysctl fix appears in every case.
  if (!readiness.helperFound) {
    text += "das Hilfsprogramm " + helperPath + " fehlt.\n\n"
            "Abhilfe (einmal als root): Stayvo neu installieren, oder " + sysctlFix;
  } else if (readiness.helperOnNosuidMount) {
    text += "das Hilfsprogramm " + helperPath +
            " liegt auf einem Dateisystem, das mit „nosuid“ eingehängt ist; dort wirkt seine "
            "Berechtigung CAP_NET_RAW nicht.\n\n"
            "Abhilfe (einmal als root): Stayvo an einem anderen Ort installieren, oder " +
            sysctlFix;
  } else if (readiness.helperHasCapability) {
    text += "das Hilfsprogramm " + helperPath +
            " hat zwar die Berechtigung CAP_NET_RAW, darf sie hier aber nicht nutzen "
            "(etwa in einem Container).\n\n"
            "Abhilfe (einmal als root): " + sysctlFix;
  } else {
    text += "dem Hilfsprogramm " + helperPath + " fehlt die Berechtigung CAP_NET_RAW.\n\n"
            "Abhilfe (einmal als root):\n    " + setcapFix + "oder " + sysctlFix;
  }
  // Added after each of the four causes.
  text += "Ein Neustart von Stayvo ist danach nicht nötig: Die Pings beginnen von selbst.";
  return text;
}

}  // namespace stayvo
