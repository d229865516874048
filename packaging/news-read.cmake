# The release history read on its own, as the checks of NEWS read it:
# writes changelog, releases.xml and has-version into SHARE.
# usage: cmake -DNEWS=<file> -DVERSION=<x.y.z> -DSHARE=<dir> -P news-read.cmake
cmake_minimum_required(VERSION 3.25)
set(QUORLIN_NEWS_FILE ${NEWS})
set(PROJECT_VERSION ${VERSION})
set(QUORLIN_SHARE_DIR ${SHARE})
set(QUORLIN_MAINTAINER "The Quorlin developers <quorlin@users.noreply.github.com>")
include(${CMAKE_CURRENT_LIST_DIR}/news.cmake)
file(WRITE ${SHARE}/releases.xml "${QUORLIN_METAINFO_RELEASES}\n")
file(WRITE ${SHARE}/has-version "${QUORLIN_NEWS_HAS_VERSION} ${QUORLIN_RELEASE_DATE}\n")
