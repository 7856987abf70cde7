"""The generators in tools/ reproduce the committed assets byte for byte.

Each generator is run into a fresh temporary resources folder; every file it writes must
equal the committed file of the same name under Resources/. Run from the repository root:
    /usr/bin/python3 tests/assets/test_assets_reproducible.py
"""
import filecmp
import os
import subprocess
import sys
import tempfile

PYTHON = "/usr/bin/python3"
# (generator, the folder it is given: the resources root or one asset folder, files that
# must come out of it)
GENERATORS = [
    ("tools/gen_meshes.py", "", ["Meshes/Warrior.mesh", "Meshes/Dragon.mesh",
                                 "Meshes/NovaDragon.mesh", "Meshes/Crystal.mesh",
                                 "XML/Dragon_anim.xml"]),
    ("tools/gen_textures.py", "", ["Textures/Knight_blue.png", "Textures/tile_d.png",
                                   "Textures/tile_default_side.png", "XML/default_tiles.xml"]),
    ("tools/gen_font.py", "Textures", ["Textures/font22.glf", "Textures/font33.glf",
                                       "Textures/DejaVuSans.ttf", "Textures/DejaVuSansMono.ttf"]),
    ("tools/gen_frontend_art.py", "Textures", ["Textures/page_backdrop.png", "Textures/credits_page.png",
                                               "Textures/instructions_frame.png",
                                               "Textures/instructions_tab_selected.png"]),
    ("tools/gen_lobby_art.py", "Textures", ["Textures/lobby_page.png"]),
    ("tools/gen_ui_sounds.py", "Sound", ["Sound/ui_hover.wav", "Sound/ui_click.wav"]),
    ("tools/gen_effects.py", "", ["XML/AnimatedTextures.xml", "Textures/CG_FX_Guardian.png",
                                  "Textures/CG_SpriteSheet_Fireball.png",
                                  "Textures/CG_SpriteSheet_FlameMortar.png",
                                  "Textures/CG_SpriteSheet_PurpleFlameMortar.png"]),
    # the theme generator takes the file to write rather than a folder
    ("tools/gen_music.py", "Sound/25 - Twin Towers.mp3", ["Sound/25 - Twin Towers.mp3"]),
    ("tools/gen_match_music.py", "Sound", ["Sound/Prospectus.mp3", "Sound/29 - Critical Mass.mp3",
                                           "Sound/45 - Blueprint To Concrete.mp3"]),
]


def generated_files(root):
    for folder, _dirs, files in os.walk(root):
        for name in files:
            yield os.path.relpath(os.path.join(folder, name), root)


def start_generator(script, folder, tmp):
    out = os.path.join(tmp, folder) if folder else tmp
    os.makedirs(os.path.dirname(out) if out.endswith(".mp3") else out, exist_ok=True)
    env = dict(os.environ, PYTHONHASHSEED="4242", PYTHONDONTWRITEBYTECODE="1")
    return subprocess.Popen([PYTHON, script, out], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)


def compare(script, expected, tmp):
    problems = []
    made = sorted(generated_files(tmp))
    for rel in expected:
        if rel not in made:
            problems.append("%s did not write %s" % (script, rel))
    for rel in made:
        committed = os.path.join("Resources", rel)
        if not os.path.exists(committed):
            problems.append("%s wrote %s, which is not committed" % (script, rel))
        elif not filecmp.cmp(os.path.join(tmp, rel), committed, shallow=False):
            problems.append("%s: %s differs from the committed file" % (script, rel))
    print("%-28s %3d files checked" % (script, len(made)))
    return problems


def main():
    problems = []
    with tempfile.TemporaryDirectory() as root:
        # The generators run side by side, each into a folder of its own.
        runs = []
        for n, (script, folder, expected) in enumerate(GENERATORS):
            tmp = os.path.join(root, str(n))
            runs.append((script, expected, tmp, start_generator(script, folder, tmp)))
        for script, expected, tmp, proc in runs:
            _out, err = proc.communicate()
            if proc.returncode != 0:
                problems.append("%s failed: %s" % (script, err.strip()[-400:]))
                continue
            problems += compare(script, expected, tmp)
    for p in problems:
        print("FAIL", p)
    print("all generated assets match" if not problems else "%d problems" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
