#!/usr/bin/env bash
# Debian's source packages for the libraries the browser and Windows builds compile themselves
# (scripts/web_libs.sh, scripts/windows_libs.sh). Sourced, not run.
#
# fetchSourcePackages WORK PACKAGE=VERSION...: fetches each source package into the folder WORK
# and unpacks it there, through an apt source list and state folder of WORK's own, so that the
# system's apt configuration is left as it is. Every file is checked against the hash in the
# archive's signed index.
# sourceFolder WORK PACKAGE: the folder a package was unpacked into.

fetchSourcePackages() {
  local work=$1
  shift
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources.list.d"
  # deb-src lines for every archive the system takes binary packages from.
  local list
  for list in /etc/apt/sources.list.d/*.sources; do
    [[ -f $list ]] && sed 's/^Types:.*/Types: deb-src/' "$list" >"$work/apt/sources.list.d/$(basename "$list")"
  done
  if [[ -f /etc/apt/sources.list ]]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$work/apt/sources.list" || true
  fi
  touch "$work/apt/sources.list"
  local aptOwn=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
    -o "Dir::State=$work/apt" -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
    -o "Dir::State::status=/var/lib/dpkg/status" -o "APT::Sandbox::User=root")
  apt-get "${aptOwn[@]}" -qq update
  # Upstream's detached signatures (*.asc) are left out: the archive does not always serve them,
  # and the index's hashes already vouch for the tarballs.
  local uri name size hash
  apt-get "${aptOwn[@]}" -qq source --print-uris "$@" 2>/dev/null |
    grep "^'" | while read -r uri name size hash; do
    [[ $name == *.asc ]] && continue
    # The mirror does not always serve Debian's own changes (libepoxy's were missing from it);
    # none of them matters to these static builds, so upstream's tarball alone will do.
    if ! /usr/lib/apt/apt-helper -qq -o APT::Sandbox::User=root download-file "${uri//\'/}" "$work/$name" \
      "$hash" >/dev/null 2>&1; then
      [[ $name == *.debian.tar.* ]] || {
        echo "Could not fetch $name" >&2
        exit 1
      }
      # Said aloud: Debian's changes can be security fixes, and a build without them should show.
      echo "Warning: the mirror did not serve $name; ${name%%_*} is built from upstream's tarball alone" >&2
    fi
  done
  (cd "$work" && for dsc in *.dsc; do
    if ! dpkg-source -q --no-check -x "$dsc" >/dev/null 2>&1; then
      # Upstream's tarball: its folder is named as dpkg-source names it.
      local package=${dsc%%_*} version=${dsc#*_}
      version=${version%-*}
      version=${version#*:}
      mkdir -p "$package-$version"
      tar -xf "${package}_${version}".orig.tar.* -C "$package-$version" --strip-components=1
    fi
  done)
}

sourceFolder() {
  find "$1" -maxdepth 1 -type d -name "$2-*" | head -1
}
