/*
 * Exercises the file helpers against a scratch folder: appending and deleting, removal that
 * reports failure, bounded reads of regular files, writes that put a fresh regular file wherever a
 * link, fifo or old file sat, writes through a user's chain of links, clearing copies left by
 * killed writes, and tree removal that does not follow links. Each test lays out links, fifos and
 * folders first, then checks the helper's result and what is left on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.hpp"
#include "platform/tests/scratch_folder.hpp"

namespace platform {
namespace {
namespace fs = std::filesystem;

TEST(Files, AppendNeverCreatesTheFolder) {
    test_support::ScratchFolder scratch("files-prueba");
    const fs::path& raiz = scratch.root;
    // A missing parent folder makes the append fail and stays missing; a second append adds after
    // the first instead of replacing it.
    EXPECT_FALSE(append_once(raiz / "falta" / "log", "x"));
    EXPECT_FALSE(fs::exists(raiz / "falta"));
    EXPECT_TRUE(append_once(raiz / "log", "uno\n"));
    EXPECT_TRUE(append_once(raiz / "log", "dos\n"));
    std::ifstream in(raiz / "log");
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_EQ(a + b, "unodos");
    // delete_file answers false both for a missing file and for a folder, and the folder stays.
    EXPECT_FALSE(delete_file(raiz / "nada"));
    fs::create_directory(raiz / "carpeta");
    EXPECT_FALSE(delete_file(raiz / "carpeta"));
    EXPECT_TRUE(path_exists(raiz / "carpeta"));
}

TEST(Files, AFileThatMustGoIsGoneOrTheRemovalFails) {
    test_support::ScratchFolder scratch("files-prueba");
    const fs::path& raiz = scratch.root;
    const fs::path archivo = scratch.write("archivo", "x");
    fs::create_symlink(archivo, raiz / "enlace");
    fs::create_directory(raiz / "carpeta");
    // remove_file takes the link itself away; a file already gone counts as removed, and a folder
    // fails with the system's error text.
    EXPECT_TRUE(remove_file(raiz / "enlace"));
    EXPECT_TRUE(path_exists(archivo)) << "a link goes, not what it leads to";
    EXPECT_TRUE(remove_file(archivo));
    EXPECT_FALSE(path_exists(archivo));
    EXPECT_TRUE(remove_file(archivo)) << "nothing there";
    auto carpeta = remove_file(raiz / "carpeta");
    ASSERT_FALSE(carpeta);
    EXPECT_NE(carpeta.error().message.find("(os error "), std::string::npos);
    EXPECT_TRUE(path_exists(raiz / "carpeta"));
}

TEST(Files, RegularFileReadWholeWithinItsLimit) {
    test_support::ScratchFolder folder("files-prueba");
    const fs::path file = folder.write("texto", "cinco");
    fs::create_symlink(file, folder.root / "enlace");
    ::mkfifo((folder.root / "fifo").c_str(), 0600);
    // With a limit of 5 the five bytes are read, with 4 the read fails instead of cutting short; a
    // link to a regular file is followed, and a zero limit still reads an empty file.
    EXPECT_EQ(read_regular_file(file, 5), "cinco");
    EXPECT_EQ(read_regular_file(folder.root / "enlace", 5), "cinco");
    EXPECT_EQ(read_regular_file(folder.write("vacio", ""), 0), "");
    EXPECT_FALSE(read_regular_file(file, 4));
    // Nothing ever opens the fifo for writing, so a read that opened it the usual way would wait
    // forever.
    EXPECT_FALSE(read_regular_file(folder.root / "fifo", 100)) << "and it does not block";
    EXPECT_FALSE(read_regular_file(folder.root, 100));
    EXPECT_FALSE(read_regular_file(folder.root / "falta", 100));
}

TEST(Files, NewFileNeverWritesThroughWhatWasPlantedThere) {
    test_support::ScratchFolder scratch("files-prueba");
    const fs::path& raiz = scratch.root;
    { std::ofstream(raiz / "victima") << "intacta"; }
    fs::create_symlink(raiz / "victima", raiz / "enlace");
    ::mkfifo((raiz / "fifo").c_str(), 0600);
    { std::ofstream(raiz / "viejo") << "contenido anterior mas largo"; }

    // Before the write each name holds a link to another file, a fifo, a longer file, or nothing;
    // every time a regular five-byte file with mode 0700 must end up there.
    for (const char* nombre : {"enlace", "fifo", "viejo", "nuevo"}) {
        ASSERT_TRUE(write_new_file(raiz / nombre, "datos", 0700)) << nombre;
        EXPECT_FALSE(fs::is_symlink(raiz / nombre));
        EXPECT_TRUE(fs::is_regular_file(raiz / nombre)) << nombre;
        EXPECT_EQ(fs::file_size(raiz / nombre), 5u);
        EXPECT_EQ(fs::status(raiz / nombre).permissions() & fs::perms::all, fs::perms::owner_all);
    }
    // The link's target keeps its text, so the write replaced the link and did not write through
    // it.
    std::ifstream victima(raiz / "victima");
    std::string texto;
    std::getline(victima, texto);
    EXPECT_EQ(texto, "intacta");

    fs::create_directory(raiz / "carpeta");
    auto carpeta = write_new_file(raiz / "carpeta", "x", 0600);
    ASSERT_FALSE(carpeta);
    EXPECT_EQ(carpeta.error().message, "Is a directory (os error 21)");
    auto sin_carpeta = write_new_file(raiz / "falta" / "x", "x", 0600);
    ASSERT_FALSE(sin_carpeta);
    EXPECT_EQ(sin_carpeta.error().message, "No such file or directory (os error 2)");
}

TEST(Files, ReplaceSwapsTheWholeFileAndLeavesNothingElse) {
    test_support::ScratchFolder scratch("files-prueba");
    const fs::path& raiz = scratch.root;
    { std::ofstream(raiz / "victima") << "intacta"; }
    fs::create_symlink(raiz / "victima", raiz / "programa");
    // The link becomes a regular file with mode 0750, owner all plus group read and execute, while
    // its seven-byte target is untouched.
    ASSERT_TRUE(replace_file(raiz / "programa", "nuevo", 0750));
    EXPECT_FALSE(fs::is_symlink(raiz / "programa"));
    EXPECT_EQ(fs::file_size(raiz / "programa"), 5u);
    EXPECT_EQ(fs::status(raiz / "programa").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(fs::file_size(raiz / "victima"), 7u);

    // A reader that holds the old file keeps it whole.
    std::ifstream viejo(raiz / "programa");
    ASSERT_TRUE(replace_file(raiz / "programa", "otra vez", 0755));
    std::string texto;
    std::getline(viejo, texto);
    EXPECT_EQ(texto, "nuevo");
    EXPECT_EQ(std::distance(fs::directory_iterator(raiz), fs::directory_iterator()), 2);

    fs::create_directory(raiz / "carpeta");
    auto carpeta = replace_file(raiz / "carpeta", "x", 0600);
    ASSERT_FALSE(carpeta);
    EXPECT_EQ(carpeta.error().message, "Is a directory (os error 21)");
    // A refused replace over a folder leaves exactly three entries, no stray copy behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(raiz), fs::directory_iterator()), 3);
    EXPECT_FALSE(replace_file(raiz / "falta" / "x", "x", 0600));
}

// A file the user keeps elsewhere behind a link (a dotfiles folder) is written there, in place,
// through a chain of links too; the links stay links.
TEST(Files, ReplaceLinkedFileWritesWhereTheLinkLeads) {
    test_support::ScratchFolder scratch("files-prueba");
    const fs::path& raiz = scratch.root;
    fs::create_directory(raiz / "dotfiles");
    { std::ofstream(raiz / "dotfiles" / "lista") << "vieja"; }
    fs::permissions(raiz / "dotfiles" / "lista", fs::perms(0640));
    // enlace is relative to raiz, cadena points at enlace, colgante at a file not yet there, and
    // bucle at itself.
    fs::create_symlink("dotfiles/lista", raiz / "enlace");
    fs::create_symlink(raiz / "enlace", raiz / "cadena");
    fs::create_symlink(raiz / "dotfiles" / "falta", raiz / "colgante");
    fs::create_symlink("bucle", raiz / "bucle");

    ASSERT_TRUE(replace_linked_file(raiz / "cadena", "nueva", 0600));
    EXPECT_TRUE(fs::is_symlink(raiz / "cadena") && fs::is_symlink(raiz / "enlace"));
    std::ifstream lista(raiz / "dotfiles" / "lista");
    std::string texto;
    std::getline(lista, texto);
    EXPECT_EQ(texto, "nueva");
    // The existing target keeps its mode 0640; the 0600 passed does not replace it.
    EXPECT_EQ(fs::status(raiz / "dotfiles" / "lista").permissions(), fs::perms(0640));

    // A dangling link gets its target created, so dotfiles then holds lista and falta only, and
    // colgante stays a link.
    ASSERT_TRUE(replace_linked_file(raiz / "colgante", "hecha", 0644));
    EXPECT_TRUE(fs::is_symlink(raiz / "colgante"));
    EXPECT_EQ(fs::file_size(raiz / "dotfiles" / "falta"), 5u);
    EXPECT_EQ(std::distance(fs::directory_iterator(raiz / "dotfiles"), fs::directory_iterator()),
              2);

    ASSERT_TRUE(replace_linked_file(raiz / "simple", "x", 0644));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(raiz / "simple")));
    auto bucle = replace_linked_file(raiz / "bucle", "x", 0644);
    ASSERT_FALSE(bucle);
    EXPECT_EQ(bucle.error().message, "Too many levels of symbolic links (os error 40)");
}

// Copies that killed writes left are removed once their process is gone, by the next write of
// the same file or on request; those of a live process and other files stay.
TEST(Files, LeftoversOfKilledWritesGo) {
    test_support::ScratchFolder scratch("files-prueba");
    const fs::path& raiz = scratch.root;
    // A child that exits at once and is reaped leaves a pid with no process behind it.
    const pid_t muerto = ::fork();
    if (muerto == 0)
        ::_exit(0);
    ::waitpid(muerto, nullptr, 0);
    const std::string m = std::to_string(muerto), vivo = std::to_string(::getppid());
    // Copies are named after their file, then .nuevo- or .tmp-, then a pid; an extra character
    // after the pid or another base name must keep a file from counting as one.
    for (const std::string& nombre :
         {"programa.nuevo-" + m, "programa.tmp-" + m, "lista.nuevo-" + m, "programa.nuevo-" + vivo,
          "programa.nuevo-" + m + "x", "programa-otro.nuevo-" + m, "otro.tmp-" + m})
        scratch.write(nombre, "copia");
    fs::create_symlink(raiz / ("otro.tmp-" + m), raiz / ("lista.tmp-" + m)); // not a copy
    // A link being put back in its place.
    fs::create_symlink("../dotfiles/enlace", raiz / ("enlace.nuevo-" + m));

    ASSERT_TRUE(replace_file(raiz / "programa", "nuevo", 0755));
    remove_leftovers(raiz / "lista");
    remove_leftovers(raiz / "enlace");
    std::set<std::string> quedan;
    for (const auto& e : fs::directory_iterator(raiz))
        quedan.insert(e.path().filename().string());
    // Left: programa, the live parent's copy, names that only look like copies, otro's copy that
    // nothing here clears, and the lista.tmp link; the dead pid's copies of programa and lista and
    // the enlace.nuevo link are gone.
    EXPECT_EQ(quedan, (std::set<std::string>{
                          "programa", "programa.nuevo-" + vivo, "programa.nuevo-" + m + "x",
                          "programa-otro.nuevo-" + m, "otro.tmp-" + m, "lista.tmp-" + m}));
}

TEST(Files, RemoveTreeNeverFollowsALink) {
    test_support::ScratchFolder scratch("files-prueba");
    const fs::path& raiz = scratch.root;
    fs::create_directories(raiz / "ajena" / "dentro");
    { std::ofstream(raiz / "ajena" / "dentro" / "f") << "x"; }
    fs::create_directories(raiz / "arbol" / "a" / "b");
    { std::ofstream(raiz / "arbol" / "a" / "b" / "f") << "x"; }
    fs::create_directory_symlink(raiz / "ajena", raiz / "arbol" / "a" / "enlace");
    fs::create_directory_symlink(raiz / "ajena", raiz / "raiz-enlace");

    // Removing arbol only unlinks the link inside it, a root that is a link goes as a link,
    // ajena's file survives both, and a missing path counts as removed.
    ASSERT_TRUE(remove_tree(raiz / "arbol"));
    EXPECT_FALSE(fs::exists(raiz / "arbol"));
    ASSERT_TRUE(remove_tree(raiz / "raiz-enlace"));
    EXPECT_FALSE(fs::is_symlink(raiz / "raiz-enlace"));
    EXPECT_TRUE(fs::exists(raiz / "ajena" / "dentro" / "f"));
    EXPECT_TRUE(remove_tree(raiz / "no-existe"));

    // A folder with content is refused and removed once emptied.
    EXPECT_FALSE(remove_empty_folder(raiz / "ajena"));
    fs::remove_all(raiz / "ajena" / "dentro");
    EXPECT_TRUE(remove_empty_folder(raiz / "ajena"));
}

} // namespace
} // namespace platform
