#!/usr/bin/env bash
# A crash report end to end: builds everything, starts the local web service, puts a dump into the
# crash folder, runs LumoraBugReport.exe "showUI" under Wine in Xvfb, fills its dialog in, saves a
# picture of it, presses OK and prints the report as the service received it.
# The picture goes to build/x86_64/demo/crash_report.png (or $LUMORA_DEMO_OUT/crash_report.png).
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"

lumora_bootstrap x86_64
lumora_build x86_64
lumora_wine_start

out=${LUMORA_DEMO_OUT:-$LUMORA_BUILD/demo}
mkdir -p "$out"
service="$LUMORA_ROOT/tools/webservice/lumora_service.py"
port_file=$out/webservice.port
rm -f "$port_file"
python3 "$service" --detach --lifetime 600 --port-file "$port_file" >/dev/null
stop_all() {
    python3 "$service" --stop --port-file "$port_file" >/dev/null 2>&1 || true
    lumora_wine_stop
}
trap stop_all EXIT
port=$(cat "$port_file")
# LumoraCore sends to these bases instead of the addresses built into it.
export LUMORA_REST_API_BASE="http://127.0.0.1:$port/restapi/"
export LUMORA_STATS_API_BASE="http://127.0.0.1:$port/api/"

picture_bmp=$out/crash_report.bmp
rm -f "$picture_bmp" "$out/crash_report.png"
"$WINE64" "$LUMORA_BUILD/bin/crash_report_demo.exe" "Z:$(printf '%s' "$picture_bmp" | tr / '\\\\')"
if [ -x /usr/bin/convert ] && [ -f "$picture_bmp" ]; then
    /usr/bin/convert "$picture_bmp" "$out/crash_report.png" && rm -f "$picture_bmp"
    echo "picture of the dialog: $out/crash_report.png"
else
    echo "picture of the dialog: $picture_bmp"
fi

echo "the report as the local web service received it:"
python3 - "$port" <<'PY'
import json, sys, urllib.request
port = sys.argv[1]
with urllib.request.urlopen(f"http://127.0.0.1:{port}/_control/requests?kind=send_report_error") as reply:
    requests = json.load(reply)["requests"]
if not requests:
    sys.exit("  no report arrived")
for request in requests:
    print(f"  {request['method']} {request['path']} -> {request['reply'].get('status')}")
    for key, value in request["decoded"]["report"].items():
        print(f"    {key}: {value}")
PY
