#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/machine_id.hpp"
#include "platform/network_adapters.hpp"

namespace platform {
namespace {
namespace fs = std::filesystem;

class SysfsFalso : public ::testing::Test {
protected:
    void SetUp() override {
        char plantilla[] = "/tmp/sysfs-prueba-XXXXXX";
        raiz_ = mkdtemp(plantilla);
    }
    void TearDown() override { fs::remove_all(raiz_); }

    // Names that no real interface has, so that the driver query fails and the files count.
    void interfaz(const std::string& nombre, const char* address, const char* assign,
                  bool con_dispositivo) {
        fs::path dir = raiz_ / nombre;
        fs::create_directories(dir);
        if (con_dispositivo)
            fs::create_directory(dir / "device");
        if (address)
            std::ofstream(dir / "address") << address << "\n";
        if (assign)
            std::ofstream(dir / "addr_assign_type") << assign << "\n";
    }
    fs::path raiz_;
};

TEST_F(SysfsFalso, TakesDeviceBackedAdaptersWithPermanentAddresses) {
    interfaz("zzfalsa1", "a4:bb:6d:0e:ff:c1", "0", true);
    interfaz("zzfalsa0", "00:11:22:33:44:55", "0", true);
    interfaz("zzpuente", "00:aa:aa:aa:aa:aa", "0", false); // virtual: no device
    interfaz("zzazar", "12:34:56:78:9a:bc", "1", true);    // randomised address
    auto r = permanent_addresses(raiz_.string());
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(*r, (std::vector<std::string>{"00:11:22:33:44:55", "a4:bb:6d:0e:ff:c1"}));
}

TEST_F(SysfsFalso, AnUnreadableAdapterSpoilsTheListing) {
    interfaz("zzfalsa0", "00:11:22:33:44:55", "0", true);
    interfaz("zzfalsa1", nullptr, "0", true);
    EXPECT_FALSE(permanent_addresses(raiz_.string()).ok());
    EXPECT_FALSE(permanent_addresses((raiz_ / "no-existe").string()).ok());
}

TEST_F(SysfsFalso, MachineIdFromFirstReadableFile) {
    std::ofstream(raiz_ / "machine-id") << " abc \n";
    const std::string ausente = (raiz_ / "falta").string();
    const std::string presente = (raiz_ / "machine-id").string();
    const char* archivos[] = {ausente.c_str(), presente.c_str()};
    EXPECT_EQ(machine_id(archivos), " abc \n");
    const char* ninguno[] = {ausente.c_str()};
    EXPECT_EQ(machine_id(ninguno), std::nullopt);
}

} // namespace
} // namespace platform
