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
    ("tools/gen_font.py", "Textures", ["Textures/font22.glf", "Textures/font33.glf"]),
    ("tools/gen_frontend_art.py", "Textures", ["Textures/credits.png",
                                               "Textures/instructions_frame.png",
                                               "Textures/instructions_tab_selected.png"]),
    ("tools/gen_ui_sounds.py", "Sound", ["Sound/ui_hover.wav", "Sound/ui_click.wav"]),
]


def generated_files(root):
    for folder, _dirs, files in os.walk(root):
        for name in files:
            yield os.path.relpath(os.path.join(folder, name), root)


def check_generator(script, folder, expected):
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, folder) if folder else tmp
        env = dict(os.environ, PYTHONHASHSEED="4242", PYTHONDONTWRITEBYTECODE="1")
        run = subprocess.run([PYTHON, script, out], env=env, capture_output=True, text=True)
        if run.returncode != 0:
            return ["%s failed: %s" % (script, run.stderr.strip()[-400:])]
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
    for script, folder, expected in GENERATORS:
        problems += check_generator(script, folder, expected)
    for p in problems:
        print("FAIL", p)
    print("all generated assets match" if not problems else "%d problems" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
