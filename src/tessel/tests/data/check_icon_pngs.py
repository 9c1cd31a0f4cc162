# Opens every generated icon image with Pillow and checks its mode and size.
#   check_icon_pngs.py <icons folder>
import os
import sys

from PIL import Image

folder = sys.argv[1]
fixed = {"tessel_placeholder.png": ("LA", (12, 12)), "tessel_shadow.png": ("LA", (65, 62)),
         "app_icon.png": ("RGBA", (256, 256))}
count = 0
for name in sorted(os.listdir(folder)):
    if not name.endswith(".png"):
        continue
    with Image.open(os.path.join(folder, name)) as image:
        image.load()
        if name in fixed:
            expected = fixed[name]
        else:
            icon, _, scale, _ = name.split(".")
            base = 32 if icon.startswith("logo") else 24 if "_large" in icon else 16
            side = base if scale == "100" else round(base * 2.5)
            expected = ("RGBA", (side, side))
        if (image.mode, image.size) != expected:
            sys.exit(f"{name}: {image.mode} {image.size}, expected {expected}")
        count += 1
print(count)
