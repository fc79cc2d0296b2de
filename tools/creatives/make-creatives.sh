#!/bin/sh
# Makes the in-house ads' creatives that the local backend server serves: a PNG for every image
# format (icon, banner, square, full-screen portrait and landscape) and a short MPEG-4 video for the
# two video formats, drawn by ffmpeg's own test sources and text filter from nothing but this
# script. The same script and ffmpeg give the same files.
#
#   tools/creatives/make-creatives.sh OUTDIR [FONT]
set -eu
out="$1"
font="${2:-/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf}"
mkdir -p "$out"
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }

# A hexagon badge over a vertical gradient, the game's name and a call to action.
# $1 file, $2 size WxH, $3 top colour, $4 bottom colour, $5 title size, $6 extra filters
image() {
    w="${2%x*}"; h="${2#*x}"
    ff -f lavfi -i "gradients=s=$2:c0=$3:c1=$4:x0=0:y0=0:x1=0:y1=$h:nb_colors=2:seed=7,trim=end_frame=1" \
       -vf "drawtext=fontfile=$font:text='HEXSTACK':fontcolor=white:fontsize=$5:x=(w-text_w)/2:y=(h-text_h)/2-$5/2:borderw=3:bordercolor=0x1b2440$6" \
       -frames:v 1 -update 1 "$out/$1"
}

image icon.png 256x256 0xff9a3c 0xd6336c 52 \
    ",drawtext=fontfile=$font:text='PLAY':fontcolor=0xfff3b0:fontsize=40:x=(w-text_w)/2:y=h*0.66"
image banner.png 728x90 0x3a7bd5 0x1f3c88 44 \
    ",drawtext=fontfile=$font:text='Sort the stacks >':fontcolor=0xfff3b0:fontsize=26:x=w-text_w-16:y=(h-text_h)/2"
image square.png 600x600 0x43cea2 0x185a9d 96 \
    ",drawtext=fontfile=$font:text='New levels every week':fontcolor=white:fontsize=36:x=(w-text_w)/2:y=h*0.68"
image full-portrait.png 720x1280 0x7f53ac 0x2b1055 110 \
    ",drawtext=fontfile=$font:text='Stack. Sort. Clear.':fontcolor=0xfff3b0:fontsize=56:x=(w-text_w)/2:y=h*0.62,drawtext=fontfile=$font:text='TAP TO INSTALL':fontcolor=white:fontsize=44:x=(w-text_w)/2:y=h*0.82:box=1:boxcolor=0xff9a3c:boxborderw=18"
image full-landscape.png 1280x720 0x7f53ac 0x2b1055 110 \
    ",drawtext=fontfile=$font:text='Stack. Sort. Clear.':fontcolor=0xfff3b0:fontsize=56:x=(w-text_w)/2:y=h*0.64,drawtext=fontfile=$font:text='TAP TO INSTALL':fontcolor=white:fontsize=40:x=(w-text_w)/2:y=h*0.82:box=1:boxcolor=0xff9a3c:boxborderw=16"

# Six seconds at 24 frames a second: a moving test pattern with the game's name and a running
# clock, so a frame shows where in the video it is.
video() {
    ff -f lavfi -i "testsrc2=s=$2:r=24:d=6" \
       -vf "drawbox=x=0:y=ih*0.38:w=iw:h=ih*0.24:color=0x1b2440@0.85:t=fill,drawtext=fontfile=$font:text='HEXSTACK':fontcolor=white:fontsize=$3:x=(w-text_w)/2:y=h*0.42,drawtext=fontfile=$font:text='%{pts\:hms}':fontcolor=0xfff3b0:fontsize=$3/2:x=(w-text_w)/2:y=h*0.53" \
       -c:v mpeg4 -q:v 5 -pix_fmt yuv420p -an -movflags +faststart "$out/$1"
}
video video-portrait.mp4 360x640 56
video video-landscape.mp4 640x360 48
