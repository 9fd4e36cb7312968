#pragma once
// The registry operations over the places a Linux desktop keeps the same
// facts:
//   HKCU ...\CurrentVersion\Run      the XDG autostart folder, one
//                                    <value name>.desktop per value, the data
//                                    in its Exec line
//   HKCU ...\CurrentVersion\RunOnce  $XDG_CONFIG_HOME/stayvo/runonce, the same
//                                    entries in a folder nothing starts
//   HKCU ...\Explorer\Shell Folders  "Startup" is the autostart folder
//   HKLM ...\CurrentVersion\Run      /etc/xdg/autostart, read only
//   any other HKCU key               $XDG_CONFIG_HOME/stayvo/registry.ini
// The entries are kept by AutostartEntries, the other keys by RegistryKeyStore;
// this class maps the keys onto them.
// HKLM cannot be written (no rights), as for a user without administrative
// rights on Windows. Key paths and value names compare without ASCII case.
#include <map>
#include <string>

#include "settings/SettingsPorts.h"

namespace stayvo {

class XdgRegistry : public RegistryPort {
 public:
  explicit XdgRegistry(std::string systemAutostartFolder = "/etc/xdg/autostart");

  long OpenKey(RegistryHive hive, const std::string& subKey, std::uint32_t access,
               RegistryKey& key) override;
  long QueryValue(RegistryKey key, const std::string& valueName, std::uint32_t& type,
                  std::uint8_t* data, std::uint32_t& size) override;
  long QueryMaxValueDataSize(RegistryKey key, std::uint32_t& maxValueDataSize) override;
  long CreateKey(RegistryHive hive, const std::string& subKey, RegistryKey& key) override;
  long SetValue(RegistryKey key, const std::string& valueName, std::uint32_t type,
                const std::uint8_t* data, std::uint32_t count) override;
  long DeleteValue(RegistryKey key, const std::string& valueName) override;
  long CloseKey(RegistryKey key) override;

  // $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute.
  static std::string ConfigHome();
  // The current user's autostart folder: ConfigHome()/autostart.
  static std::string AutostartFolder();
  // The store of all other keys: ConfigHome()/stayvo/registry.ini.
  static std::string StoreFile();

 private:
  enum class Place { UserRun, UserRunOnce, SystemRun, NoValues, ShellFolders, Stored };
  struct OpenedKey {
    Place place = Place::Stored;
    std::string path;  // the key path, for the store
    bool writable = false;
  };

  long Open(RegistryHive hive, const std::string& subKey, bool write, bool create,
            RegistryKey& key);
  const OpenedKey* Find(RegistryKey key) const;
  std::string FolderOf(Place place) const;

  std::string systemAutostartFolder_;
  std::map<RegistryKey, OpenedKey> opened_;
  RegistryKey nextKey_ = 1;
};

}  // namespace stayvo
