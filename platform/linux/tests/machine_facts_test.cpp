// The machine's identifier and adapters, read from a stand-in root as a test build reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/machine_id.hpp"
#include "platform/network_adapters.hpp"
#include "platform/testing.hpp"

namespace platform {
namespace {
namespace fs = std::filesystem;

// Points machine-fact reading at a fresh temporary root for each test and builds fake sysfs and id
// files under it.
class SysfsFalso : public ::testing::Test {
protected:
    void SetUp() override {
        char plantilla[] = "/tmp/sysfs-prueba-XXXXXX";
        // mkdtemp fills in the XXXXXX of the buffer itself and returns it, and the path copies it.
        raiz_ = mkdtemp(plantilla);
        testing::read_machine_facts_under(raiz_);
    }
    void TearDown() override {
        // Reset with an empty path before the folder is removed.
        testing::read_machine_facts_under({});
        fs::remove_all(raiz_);
    }

    // Names that no real interface has, so that the driver query fails and the files count.
    void interfaz(const std::string& nombre, const char* address, const char* assign,
                  bool con_dispositivo) {
        // Each adapter is a folder under sys/class/net of the root; the device folder and the two
        // files exist only when asked for.
        fs::path dir = raiz_ / "sys/class/net" / nombre;
        fs::create_directories(dir);
        if (con_dispositivo)
            fs::create_directory(dir / "device");
        if (address)
            std::ofstream(dir / "address") << address << "\n";
        if (assign)
            std::ofstream(dir / "addr_assign_type") << assign << "\n";
    }
    void archivo(const fs::path& ruta, const std::string& texto) {
        fs::create_directories((raiz_ / ruta).parent_path());
        std::ofstream(raiz_ / ruta) << texto;
    }
    fs::path raiz_;
};

TEST_F(SysfsFalso, TakesDeviceBackedAdaptersWithPermanentAddresses) {
    interfaz("zzfalsa1", "a4:bb:6d:0e:ff:c1", "0", true);
    interfaz("zzfalsa0", "00:11:22:33:44:55", "0", true);
    interfaz("zzpuente", "00:aa:aa:aa:aa:aa", "0", false); // virtual: no device
    interfaz("zzazar", "12:34:56:78:9a:bc", "1", true);    // randomised address
    auto r = permanent_addresses();
    ASSERT_TRUE(r.ok()) << r.error().message;
    // The bridge without a device and the randomised address are left out, and the two kept come
    // in this order although zzfalsa1 was made first.
    EXPECT_EQ(*r, (std::vector<std::string>{"00:11:22:33:44:55", "a4:bb:6d:0e:ff:c1"}));
}

TEST_F(SysfsFalso, AnUnreadableAdapterSpoilsTheListing) {
    // With no interface folder at all the listing is an error, not an empty list.
    EXPECT_FALSE(permanent_addresses().ok()); // no interface folder at all
    interfaz("zzfalsa0", "00:11:22:33:44:55", "0", true);
    interfaz("zzfalsa1", nullptr, "0", true);
    // One adapter without an address file fails the whole listing, even beside a readable one.
    EXPECT_FALSE(permanent_addresses().ok());
}

TEST_F(SysfsFalso, MachineIdFromFirstReadableFile) {
    EXPECT_EQ(machine_id(), std::nullopt);
    archivo("var/lib/dbus/machine-id", " abc \n");
    // The text comes back exactly as read, spaces and newline kept.
    EXPECT_EQ(machine_id(), " abc \n");
    archivo("etc/machine-id", "def\n");
    // Once etc/machine-id exists it is taken before var/lib/dbus/machine-id.
    EXPECT_EQ(machine_id(), "def\n");
}

} // namespace
} // namespace platform
