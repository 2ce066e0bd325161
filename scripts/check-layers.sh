#!/usr/bin/env bash
# Fails when an include runs against the layers: Platform below ZQFramework below Panel below tools,
# and inside ZQFramework each library below the ones built on it. Tests, benchmarks and fuzz
# targets may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

# The rank of a ZQFramework folder: its library's place in the build order.
rank() {
  case "$1" in
    ZQFramework/ObjectBase/* | ZQFramework/Utilities/Storage/* | ZQFramework/System/* | ZQFramework/Notification/*) echo 1 ;;
    ZQFramework/Midi/*) echo 2 ;;
    ZQFramework/Utilities/Graphics/* | ZQFramework/Renderer/*) echo 4 ;;
    ZQFramework/ControlBase/Skin/*) echo 5 ;;
    ZQFramework/ControlBase/Storage/*) echo 6 ;;
    ZQFramework/ControlBase/Window/*) echo 7 ;;
    ZQFramework/Controls/Editor/*) echo 10 ;;
    ZQFramework/Controls/*) echo 8 ;;
    ZQFramework/Application/*) echo 9 ;;
    *) echo 0 ;;
  esac
}

status=0
refuse() {
  echo "layering: $1:$2 includes \"$3\" ($4)" >&2
  status=1
}

while IFS= read -r file; do
  lineno=0
  while IFS= read -r line; do
    lineno=$((lineno + 1))
    [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    target="${BASH_REMATCH[1]}"
    case "$file" in
      Platform/*)
        case "$target" in
          ZQFramework/* | Panel/* | tools/* | tests/*) refuse "$file" "$lineno" "$target" "Platform stands below everything" ;;
        esac ;;
      ZQFramework/*)
        case "$target" in
          Panel/* | tools/* | tests/*) refuse "$file" "$lineno" "$target" "the framework stands below the updater and the tools" ;;
          ZQFramework/*)
            if (($(rank "$target") > $(rank "$file"))); then
              refuse "$file" "$lineno" "$target" "a lower framework library includes a higher one"
            fi ;;
        esac ;;
      Panel/Engine/*)
        case "$target" in
          tools/* | tests/* | Panel/UI/*) refuse "$file" "$lineno" "$target" "the engine stands below the screen and the tools" ;;
        esac ;;
      Panel/*)
        case "$target" in
          tools/* | tests/*) refuse "$file" "$lineno" "$target" "the updater stands below the tools" ;;
        esac ;;
      tools/*)
        case "$target" in
          tests/*) refuse "$file" "$lineno" "$target" "tools do not include tests" ;;
        esac ;;
    esac
  done < "$file"
done < <(git ls-files 'Platform/*' 'ZQFramework/*' 'Panel/*' 'tools/*' | grep -E '\.(cpp|h)$')

if ((status)); then
  echo "layering: includes run against the layers (see CONTRIBUTING.md)" >&2
else
  echo "layering: ok"
fi
exit "$status"
