"""The Debian packages as a user gets them.

`make deb` builds clangambit and clangambit-data; their fields, dependencies and contents are
checked, lintian (binary and source packages) and `appstreamcli validate` must report no
error and no warning, then both are installed with `dpkg -i` on this machine, the installed
game is started from an unrelated folder under Xvfb and clicked to the main menu and out,
and both are removed and purged: nothing of theirs may be left on disk.

It installs packages, so it needs root and takes a machine-wide lock (one run at a time, as
dpkg does); without root, or with a clangambit already installed here (which it leaves
alone), it says why and is skipped (status 77).
Usage: test_deb.py BUILD-DIR [ARTIFACT-DIR]
"""
import contextlib
import fcntl
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time
import xml.etree.ElementTree as ElementTree

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
from harness import FADE_OVER_FRAMES, Checks, Game, Xvfb, apply_test_settings  # noqa: E402
from test_install import QUIT_BUTTON, click, click_to_main_menu, digest, files_under, is_menu  # noqa: E402

SKIPPED = 77
NOT_INSTALLED = ("", "unknown ok not-installed", "purge ok not-installed")
PACKAGES = ("clangambit", "clangambit-data")
GAME = "/usr/games/clangambit"
DATA = "/usr/share/games/clangambit/Resources/"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
LOCK = "/run/lock/clangambit-package-test.lock"
# Where a package or its maintainer scripts may leave something behind.
SYSTEM_FOLDERS = ("/etc", "/opt", "/srv", "/usr", "/var")
COPYRIGHT_FORMAT = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def command(args, timeout=600, **kwargs):
    """Runs a command; its status and its output and errors together."""
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          timeout=timeout, **kwargs)
    return done.returncode, done.stdout


def changelog(field):
    path = os.path.join(REPO, "debian", "changelog")
    return command(["dpkg-parsechangelog", "-l", path, "-S", field])[1].strip()


def project_version():
    text = open(os.path.join(REPO, "CMakeLists.txt")).read()
    return re.search(r"project\(ClanGambit VERSION (\S+)", text).group(1)


def installed_status(package):
    """dpkg's status of a package ("install ok installed", ...), or "" when it knows none."""
    status, out = command(["dpkg-query", "-W", "-f", "${Status}", package])
    return out.strip() if status == 0 else ""


def environment_without(*names):
    return {k: v for k, v in os.environ.items() if k not in names}


def failure(status, out, length=2000):
    """The end of a failed command's output, for its check's message."""
    return "" if status == 0 else ": " + out[-length:]


@contextlib.contextmanager
def machine_lock(timeout=1500):
    """One run at a time on this machine: two would install and remove the same packages."""
    os.makedirs(os.path.dirname(LOCK), exist_ok=True)
    with open(LOCK, "w") as f:
        deadline = time.time() + timeout
        while True:
            try:
                fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                if time.time() > deadline:
                    raise RuntimeError("another run held %s for %d s" % (LOCK, timeout))
                time.sleep(1)
        yield


def dpkg(*args):
    """dpkg with its arguments, tried again while another dpkg or apt holds its lock."""
    deadline = time.time() + 600
    while True:
        status, out = command(["dpkg"] + list(args))
        if status == 0 or "lock" not in out or time.time() > deadline:
            return status, out
        time.sleep(2)


class Packages:
    """The files `make deb` made, named by the changelog's version and this machine's
    architecture."""

    def __init__(self, build):
        self.folder = os.path.join(build, "deb")
        self.version = changelog("Version")
        self.arch = arch = command(["dpkg", "--print-architecture"])[1].strip()
        self.game = os.path.join(self.folder, "clangambit_%s_%s.deb" % (self.version, arch))
        self.data = os.path.join(self.folder, "clangambit-data_%s_all.deb" % self.version)
        self.changes = os.path.join(self.folder, "clangambit_%s_%s.changes" % (self.version, arch))
        self.dsc = os.path.join(self.folder, "clangambit_%s.dsc" % self.version)

    def field(self, deb, name):
        return command(["dpkg-deb", "-f", deb, name])[1].strip()

    def entries(self, deb):
        """Every path the package holds, absolute, with whether it is a folder."""
        tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], capture_output=True,
                             timeout=120).stdout
        with tarfile.open(fileobj=io.BytesIO(tar)) as archive:
            return {"/" + m.name.lstrip("./").rstrip("/"): m.isdir() for m in archive.getmembers()
                    if m.name.strip("./")}


def build(checks, build_dir, jobs):
    start = time.time()
    # A make that runs this test passes its job slots on through MAKEFLAGS; this make
    # keeps its own.
    status, out = command(["make", "-C", REPO, "--no-print-directory", "deb", "BUILD=" + build_dir,
                           "JOBS=%d" % jobs], timeout=1800,
                          env=environment_without("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEOVERRIDES"))
    print("make deb took %.0f s" % (time.time() - start), flush=True)
    checks.check(status == 0, "make deb builds the packages (status %d)%s"
                 % (status, failure(status, out, 3000)))
    packages = Packages(build_dir)
    for path in (packages.game, packages.data, packages.changes, packages.dsc):
        checks.check(os.path.exists(path), "it made %s" % os.path.relpath(path, build_dir))
    return packages


def versions(checks, packages, metainfo):
    version = packages.version
    checks.check(version == project_version(), "the changelog's version %s is the program's (%s)"
                 % (version, project_version()))
    release = metainfo.find("releases/release")
    checks.check(release is not None and release.get("version") == version,
                 "the newest AppStream release is %s" % version)
    date = time.strftime("%Y-%m-%d", time.gmtime(int(changelog("Timestamp"))))
    released = release.get("date") if release is not None else None
    checks.check(released == date, "it has the changelog's date %s (got %s)" % (date, released))


def library_packages(binary):
    """The names of the packages that hold the shared libraries the program itself needs."""
    needed = re.findall(r"\(NEEDED\).*\[(.+)\]", command(["readelf", "-d", binary])[1])
    resolved = dict(re.findall(r"^\s*(\S+) => (\S+)", command(["ldd", binary])[1], re.M))
    owners = {}
    for library in needed:
        path = resolved.get(library, "")
        candidates = [path, os.path.realpath(path)]
        candidates += [c.replace("/usr/lib/", "/lib/", 1) for c in candidates if c.startswith("/usr/lib/")]
        for candidate in candidates:
            status, out = command(["dpkg", "-S", candidate])
            if status == 0:
                owners[library] = out.split(":", 1)[0].split(",")[0].strip()
                break
        else:
            owners[library] = None
    return owners


def fields(checks, packages, staging):
    game, data = packages.game, packages.data
    checks.check(packages.field(game, "Architecture") == packages.arch,
                 "clangambit is built for %s" % packages.arch)
    checks.check(packages.field(data, "Architecture") == "all", "clangambit-data is Architecture: all")
    checks.check(packages.field(data, "Multi-Arch") == "foreign", "clangambit-data is Multi-Arch: foreign")
    for deb in (game, data):
        checks.check(packages.field(deb, "Section") == "games",
                     "%s is in the games section" % os.path.basename(deb))
    depends = [d.strip() for d in packages.field(game, "Depends").split(",")]
    names = {re.split(r"[ (]", d, 1)[0] for d in depends}
    checks.check("clangambit-data (= %s)" % packages.version in depends,
                 "clangambit depends on clangambit-data of its own version (%s)" % depends)
    for library, owner in sorted(library_packages(os.path.join(staging, GAME.lstrip("/"))).items()):
        checks.check(owner in names, "the package of %s (%s) is a dependency" % (library, owner))


def expected_game_files():
    files = {GAME, "/usr/share/applications/clangambit.desktop", "/usr/share/man/man6/clangambit.6.gz",
             "/usr/share/lintian/overrides/clangambit"}
    files |= {"/usr/share/icons/hicolor/%dx%d/apps/clangambit.png" % (s, s) for s in ICON_SIZES}
    files |= {"/usr/share/metainfo/" + f for f in os.listdir(os.path.join(REPO, "packaging"))
              if f.endswith(".metainfo.xml")}
    return files


def difference(expected, found):
    return "missing %s, extra %s" % (sorted(expected - found)[:5], sorted(found - expected)[:5])


def doc_files(package):
    return {"/usr/share/doc/%s/%s" % (package, f) for f in ("copyright", "changelog.gz")}


def contents(checks, packages, staging):
    """Both packages unpacked into one staging folder (dpkg -x), as dpkg -i lays them out;
    every path they hold."""
    game, data = packages.entries(packages.game), packages.entries(packages.data)
    for deb in (packages.game, packages.data):
        command(["dpkg-deb", "-x", deb, staging])
    game_files = {p for p, folder in game.items() if not folder}
    data_files = {p for p, folder in data.items() if not folder}
    checks.check(not game_files & data_files,
                 "the two packages share no file (%s)" % sorted(game_files & data_files)[:5])
    expected = expected_game_files() | doc_files("clangambit")
    checks.check(game_files == expected, "clangambit holds the program, desktop entry, icons, manual page and "
                 "AppStream metadata (%s)" % difference(expected, game_files))
    resources = files_under(os.path.join(REPO, "Resources"))
    expected = {DATA + f for f in resources} | doc_files("clangambit-data")
    checks.check(data_files == expected, "clangambit-data holds share/games/clangambit/Resources/ and nothing "
                 "else (%s)" % difference(expected, data_files))
    unpacked = os.path.join(staging, DATA.lstrip("/"))
    changed = [f for f in resources if os.path.exists(os.path.join(unpacked, f))
               and digest(os.path.join(unpacked, f)) != digest(os.path.join(REPO, "Resources", f))]
    checks.check(not changed, "its data is the repository's Resources/ byte for byte (differs: %s)"
                 % changed[:5])
    copyright_text = open(os.path.join(REPO, "debian", "copyright")).read()
    for package in PACKAGES:
        path = os.path.join(staging, "usr/share/doc", package, "copyright")
        text = open(path).read() if os.path.exists(path) else ""
        checks.check(text == copyright_text and text.startswith(COPYRIGHT_FORMAT + "\n"),
                     "%s carries debian/copyright in the machine-readable format" % package)
    return set(game) | set(data)


def lint(checks, packages, artifacts):
    """lintian on the binary upload and on the source package; returns its informational
    lines."""
    start = time.time()
    status, out = command(["lintian", "--info", "--pedantic", "--fail-on", "error,warning",
                           packages.changes, packages.dsc], timeout=900)
    print("lintian took %.0f s" % (time.time() - start), flush=True)
    with open(os.path.join(artifacts, "lintian.txt"), "w") as f:
        f.write(out)
    tags = [line for line in out.splitlines() if re.match(r"^[A-Z]: ", line)]
    bad = [line for line in tags if line[0] in "EW"]
    checks.check(status == 0 and not bad, "lintian reports no error and no warning (status %d: %s)"
                 % (status, bad[:10]))
    for line in tags:
        print("lintian: " + line)
    return tags


def appstream(checks, staging):
    """The packaged AppStream metadata: valid, and saying what the desktop entry says."""
    folder = os.path.join(staging, "usr/share/metainfo")
    names = os.listdir(folder) if os.path.isdir(folder) else []
    if not checks.check(len(names) == 1, "one AppStream file in share/metainfo/ (%s)" % names):
        return None
    path = os.path.join(folder, names[0])
    status, out = command(["appstreamcli", "validate", "--no-net", "--pedantic", path])
    bad = [line for line in out.splitlines() if re.match(r"^[EW]: ", line)]
    checks.check(status == 0 and not bad,
                 "appstreamcli validate accepts it without an error or warning (%r)" % out)
    root = ElementTree.parse(path).getroot()

    def text(tag):
        return (root.findtext(tag) or "").strip()

    checks.check(names[0] == text("id") + ".metainfo.xml", "the file is named by its id %s" % text("id"))
    desktop = os.path.join(staging, "usr/share/applications/clangambit.desktop")
    entry = dict(line.split("=", 1) for line in open(desktop).read().splitlines() if "=" in line)
    checks.check(root.get("type") == "desktop-application", "it describes a desktop application")
    checks.check(text("name") == entry.get("Name"), "its name is the desktop entry's (%r)" % text("name"))
    checks.check(bool(text("summary")), "it has a summary")
    checks.check(len(root.findall("description/p")) >= 2, "its description has paragraphs")
    categories = [c.text for c in root.findall("categories/category")]
    checks.check(categories == [c for c in entry.get("Categories", "").split(";") if c],
                 "its categories are the desktop entry's (%s)" % categories)
    launchable = root.find("launchable")
    checks.check(launchable is not None and launchable.text == "clangambit.desktop",
                 "it launches clangambit.desktop")
    rating = root.find("content_rating")
    checks.check(rating is not None and rating.get("type") == "oars-1.1" and len(rating) > 0,
                 "it has an OARS content rating")
    shots = root.findall("screenshots/screenshot")
    checks.check(len(shots) >= 2 and sum(s.get("type") == "default" for s in shots) == 1,
                 "it shows screenshots, one of them the default")
    for shot in shots:
        image = shot.find("image")
        name = os.path.basename(image.text) if image is not None else ""
        source = os.path.join(REPO, "packaging", "screenshots", name)
        checks.check(bool((shot.findtext("caption") or "").strip()), "screenshot %s has a caption" % name)
        checks.check(os.path.exists(source), "screenshot %s is kept in packaging/screenshots/" % name)
        if os.path.exists(source):
            size = Image.open(source).size
            checks.check(size == (int(image.get("width", 0)), int(image.get("height", 0))),
                         "its size %s is the one the metadata states" % (size,))
    return root


def verify(checks, message):
    status, out = command(["dpkg", "--verify"] + list(PACKAGES))
    checks.check(status == 0 and not out.strip(), "%s (%r)" % (message, out[:300]))


def install(checks, packages):
    """dpkg -i with both packages; whether both are installed."""
    status, out = dpkg("-i", packages.data, packages.game)
    checks.check(status == 0, "dpkg -i installs both packages (status %d)%s" % (status, failure(status, out)))
    installed = all([checks.check(installed_status(p) == "install ok installed", "%s is installed" % p)
                     for p in PACKAGES])
    verify(checks, "dpkg --verify finds every installed file intact")
    return installed


@contextlib.contextmanager
def test_settings():
    """The installed game played like every end-to-end run (its frames logged, its clock
    sped up); the installed settings file is put back afterwards."""
    settings = os.path.join(DATA, "DefaultGame.ini")
    with open(settings, "rb") as f:
        original = f.read()
    apply_test_settings(settings)
    try:
        yield
    finally:
        with open(settings, "wb") as f:
            f.write(original)


def play_installed(checks, artifacts):
    elsewhere = tempfile.mkdtemp(prefix="clangambit-elsewhere-")
    xvfb = Xvfb()
    try:
        with test_settings():
            env = xvfb.env()
            # Started by its name, as from a shell whose PATH has the games folder.
            env["PATH"] = "/usr/games:" + env.get("PATH", "")
            game = Game(xvfb, "clangambit", cwd=elsewhere, env=env)
            try:
                line = "Setting Resource directory to: %s (installed with the game)\n" % DATA
                checks.check(game.wait_for_output(line, 30),
                             "started from %s it uses the installed data" % elsewhere)
                found = game.find_window("Clan Gambit", 30)
                if not checks.check(found is not None, "the installed game opens its window"):
                    return
                if not checks.check(click_to_main_menu(game, env, found[0], 30),
                                    "clicks lead to the main menu"):
                    return
                game.wait_still(FADE_OVER_FRAMES, fallback=2.0)
                shot = os.path.join(artifacts, "deb_installed_menu.png")
                game.screenshot(shot)
                checks.check(is_menu(shot, (0, 0, 1024, 768)), "the main menu is on the screen (%s)" % shot)
                click(game, env, found[0], *QUIT_BUTTON)
                status = game.wait(20)
                checks.check(status == 0, "Quit ends the installed game with status 0 (got %s)" % status)
            finally:
                game.kill()
                with open(os.path.join(artifacts, "deb_installed_output.txt"), "w") as f:
                    f.write(game.output())
    finally:
        xvfb.stop()
        shutil.rmtree(elsewhere, ignore_errors=True)
    verify(checks, "afterwards the installed files are as dpkg put them")


def named_after_the_game(own_folders):
    """Every path under the system folders whose name has "clangambit" in it, but for those
    inside `own_folders` (the source tree and the build, wherever they are)."""
    found = set()
    for root in SYSTEM_FOLDERS:
        for folder, subfolders, names in os.walk(root):
            subfolders[:] = [d for d in subfolders if os.path.join(folder, d) not in own_folders]
            found |= {os.path.join(folder, n) for n in subfolders + names if "clangambit" in n}
    return found


def remove(checks, paths, existed_before, named_before, own_folders):
    for action in ("--remove", "--purge"):
        status, out = dpkg(action, *PACKAGES)
        checks.check(status == 0, "dpkg %s succeeds (status %d)%s" % (action, status, failure(status, out)))
    for package in PACKAGES:
        status = installed_status(package)
        checks.check(status in NOT_INSTALLED,
                     "%s is gone from dpkg's database (%r)" % (package, status))
    left = sorted(p for p in paths - existed_before if os.path.lexists(p))
    checks.check(not left, "nothing the packages installed is left on disk (%s)" % left[:5])
    info = [f for f in os.listdir("/var/lib/dpkg/info") if re.match(r"^clangambit(-data)?[.:]", f)]
    checks.check(not info, "dpkg keeps no file of theirs (%s)" % info[:5])
    new = sorted(named_after_the_game(own_folders) - named_before)
    checks.check(not new, "nothing named after the game is new in %s (%s)"
                 % (", ".join(SYSTEM_FOLDERS), new[:5]))


def scenario(checks, build_dir, artifacts):
    packages = build(checks, build_dir, jobs=2)
    if not (os.path.exists(packages.game) and os.path.exists(packages.data)):
        return
    staging = tempfile.mkdtemp(prefix="clangambit-deb-")
    try:
        paths = contents(checks, packages, staging)
        fields(checks, packages, staging)
        metainfo = appstream(checks, staging)
        if metainfo is not None:
            versions(checks, packages, metainfo)
        lint(checks, packages, artifacts)
    finally:
        shutil.rmtree(staging, ignore_errors=True)
    existed_before = {p for p in paths if os.path.lexists(p)}
    own_folders = {os.path.realpath(REPO), os.path.realpath(build_dir), REPO, build_dir}
    named_before = named_after_the_game(own_folders)
    try:
        if install(checks, packages):
            status, out = command([GAME, "--version"], cwd="/", env=environment_without("DISPLAY"))
            checks.check(status == 0 and "Clan Gambit %s\n" % packages.version in out,
                         "%s --version answers %s" % (GAME, packages.version))
            play_installed(checks, artifacts)
    finally:
        remove(checks, paths, existed_before, named_before, own_folders)


def main():
    build_dir = os.path.abspath(sys.argv[1])
    artifacts = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp()
    os.makedirs(artifacts, exist_ok=True)
    if os.geteuid() != 0:
        print("skipped: installing the packages with dpkg -i needs root")
        sys.exit(SKIPPED)
    start = time.time()
    with machine_lock():
        already = [p for p in PACKAGES if installed_status(p) not in NOT_INSTALLED]
        if already:
            print("skipped: %s is installed on this machine already (%s); this test leaves it alone"
                  % (", ".join(already), installed_status(already[0])))
            sys.exit(SKIPPED)
        checks = Checks()
        scenario(checks, build_dir, artifacts)
    print("the package test took %.0f s" % (time.time() - start))
    checks.finish()


if __name__ == "__main__":
    main()
