# Sourced by the web scripts: Debian's emscripten finds its JavaScript tools (acorn) among Debian's
# node modules, and the machine has the packages the web build and its tests need.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
web_missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || web_missing+=("$pkg")
done <"$(dirname "${BASH_SOURCE[0]}")/packages.txt"
if ((${#web_missing[@]})); then
  echo "Installing: ${web_missing[*]}" >&2
  web_sudo=()
  [[ $(id -u) -ne 0 ]] && web_sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${web_sudo[@]}" apt-get update -qq >/dev/null
  DEBIAN_FRONTEND=noninteractive "${web_sudo[@]}" apt-get install -y -qq --no-install-recommends "${web_missing[@]}" >/dev/null
fi
unset web_missing web_sudo
