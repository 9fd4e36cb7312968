#!/bin/bash
# Takes the README's pictures from the real program: the tray icon off and
# on, the options window and the info dialog, and the options window under a
# dark desktop style at scale 1 and 1.5. Not a test; run it by hand:
#   sudo tests/linux/e2e/screenshots.sh build/linux/stayvo docs
# Uses icewm, which honours the windows' "no minimise or maximise box".
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
OUT=$(realpath "${2:-docs}")
require Xvfb trayer icewm xdotool xwininfo import convert ip
mkdir -p "$OUT"
setup
start_x
mkdir -p "$TMP/icewm"
printf '%s\n' 'ShowTaskBar=0' 'TitleButtonsLeft="s"' 'TitleButtonsRight="x"' 'TitleButtonsSupported="xs"' \
  >"$TMP/icewm/preferences"
background env ICEWM_PRIVCFG="$TMP/icewm" icewm >"$TMP/icewm.log" 2>&1
sleep 1
start_tray
make_namespace
write_ini 6 0
start_app
wait_for 10 has_tray_icon || { echo "FAIL: no tray icon"; exit 1; }
sleep 0.5

# The tray: the panel's right end, off and then on, side by side and enlarged.
tray_shot() {
  import -window root -crop 120x32+904+736 +repage "$1"
}
tray_shot "$TMP/tray-off.png"
click_tray 1
sleep 1
tray_shot "$TMP/tray-on.png"
click_tray 1
convert "$TMP/tray-off.png" "$TMP/tray-on.png" -bordercolor white -border 4 +append \
  -filter point -resize 300% "$OUT/screenshot-tray.png"

click_tray 3
wait_for 5 has_options_window || { echo "FAIL: no options window"; exit 1; }
window=$(options_window)
sleep 0.5
import -frame -window "$window" "$OUT/screenshot-options.png"

# Btn 5 ("Info") lies at 268, 4, 49 x 37.
xdotool mousemove --window "$window" 292 22 click 1
wait_for 5 bash -c "xdotool search --onlyvisible --name '^Info über Stayvo$' >/dev/null" ||
  { echo "FAIL: no info dialog"; exit 1; }
dialog=$(xdotool search --onlyvisible --name '^Info über Stayvo$' | head -n1)
xdotool mousemove 0 0
sleep 0.5
import -frame -window "$dialog" "$OUT/screenshot-info.png"

# Under a dark desktop style, as it is and scaled by 1.5: the same boxes, the
# desktop's colours.
kill "$APP"
app_ended 5
for look in "1 adwaita-dark" "1.5 adwaita-dark-150"; do
  read -r scale name <<<"$look"
  QT_STYLE_OVERRIDE=Adwaita-Dark QT_SCALE_FACTOR=$scale start_app
  wait_for 10 has_tray_icon || { echo "FAIL: no tray icon"; exit 1; }
  click_tray 3
  wait_for 5 bash -c "xdotool search --onlyvisible --name '^Stayvo$' >/dev/null" ||
    { echo "FAIL: no options window under $name"; exit 1; }
  sleep 0.5
  import -frame -window "$(xdotool search --onlyvisible --name '^Stayvo$' | head -n1)" \
    "$OUT/screenshot-options-$name.png"
  kill "$APP"
  app_ended 5
done
ls -l "$OUT"/screenshot-*.png
