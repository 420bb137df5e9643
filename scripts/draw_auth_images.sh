#!/bin/sh
# Draws the program's own pictures of the onboarding slides and the sign-in pages with
# ImageMagick. Run from the repository root; the results are committed under assets/images.
set -e
out=assets/images
mkdir -p "$out/onboarding"
W=960
H=600

# A dark base, a soft glow in the slide's colour and a few simple shapes of its subject.
slide() {
  file=$1; c1=$2; c2=$3; shift 3
  convert -size ${W}x${H} "gradient:$c1-$c2" \
    \( -size ${W}x${H} radial-gradient:'#ffffff60'-'#00000000' \) -compose screen -composite \
    -stroke none "$@" -blur 0x1.2 -depth 8 -define png:compression-level=9 "$out/onboarding/$file"
}

# 1: a shop front with an awning and a counter.
slide onboarding_1.png '#20275e' '#0b0f2c' \
  -fill '#6b78ec' -draw 'rectangle 250,180 710,230' \
  -fill '#ffffff' -draw 'rectangle 250,230 710,470' \
  -fill '#c9cdf8' -draw 'rectangle 290,270 450,420' -draw 'rectangle 510,270 670,470' \
  -fill '#6b78ec' -draw 'polygon 230,180 730,180 700,130 260,130' \
  -fill '#ffffff40' -draw 'circle 800,110 840,110' -draw 'circle 140,460 170,460'

# 2: a cloud with two arrows (saving offline, syncing later).
slide onboarding_2.png '#0f4b4a' '#061c1e' \
  -fill '#13a9a3' -draw 'circle 400,300 480,300' -draw 'circle 540,270 640,270' -draw 'circle 640,330 700,330' \
  -draw 'rectangle 400,300 700,390' \
  -fill '#ffffff' -draw 'polygon 500,420 540,470 580,420' -draw 'rectangle 528,360 552,420' \
  -draw 'polygon 600,200 640,150 680,200' -draw 'rectangle 628,200 652,250'

# 3: a till with a receipt and a barcode.
slide onboarding_3.png '#5a2a10' '#1d0c04' \
  -fill '#f58634' -draw 'roundrectangle 300,300 660,470 18,18' \
  -fill '#ffffff' -draw 'rectangle 360,150 600,300' \
  -fill '#1d0c04' -draw 'rectangle 380,180 386,260' -draw 'rectangle 394,180 398,260' \
  -draw 'rectangle 406,180 416,260' -draw 'rectangle 424,180 428,260' -draw 'rectangle 436,180 444,260' \
  -draw 'rectangle 452,180 456,260' -draw 'rectangle 466,180 478,260' -draw 'rectangle 486,180 490,260' \
  -draw 'rectangle 498,180 506,260' -draw 'rectangle 516,180 520,260' -draw 'rectangle 530,180 540,260' \
  -draw 'rectangle 548,180 552,260' -draw 'rectangle 562,180 580,260' \
  -fill '#ffffffc0' -draw 'roundrectangle 340,330 620,370 8,8'

# 4: shelves of boxes.
slide onboarding_4.png '#2f2160' '#0e0924' \
  -fill '#ffffff50' -draw 'rectangle 220,250 740,258' -draw 'rectangle 220,400 740,408' \
  -fill '#7a5bd4' -draw 'rectangle 250,170 350,250' -draw 'rectangle 370,190 450,250' \
  -draw 'rectangle 560,160 690,250' -draw 'rectangle 260,320 380,400' -draw 'rectangle 520,330 600,400' \
  -fill '#b7a5f0' -draw 'rectangle 470,200 540,250' -draw 'rectangle 400,340 500,400' \
  -draw 'rectangle 620,310 710,400'

# 5: rising columns and a line.
slide onboarding_5.png '#0d4a30' '#041a10' \
  -fill '#1fae6b' -draw 'roundrectangle 280,360 340,460 8,8' -draw 'roundrectangle 380,300 440,460 8,8' \
  -draw 'roundrectangle 480,240 540,460 8,8' -draw 'roundrectangle 580,170 640,460 8,8' \
  -fill none -stroke '#ffffff' -strokewidth 6 -draw 'polyline 270,330 410,260 510,210 660,130'

# The sign-in background: soft brand blues with large circles.
convert -size 1280x800 gradient:'#3d4fe0'-'#151c5c' \
  -fill '#ffffff18' -draw 'circle 1050,150 1300,150' -draw 'circle 200,700 420,700' \
  -fill '#ffffff10' -draw 'circle 640,420 900,420' -blur 0x2 -depth 8 -define png:compression-level=9 "$out/korvo_bg.png"

# The square logo: a rounded brand tile with a white K.
convert -size 128x128 xc:none -fill '#3d4fe0' -draw 'roundrectangle 0,0 127,127 28,28' \
  -fill white -stroke white -strokewidth 14 -draw 'line 42,30 42,98' \
  -draw 'line 44,66 88,30' -draw 'line 56,56 90,98' "$out/logo.png"

# The support chat mark: a green speech bubble.
convert -size 64x64 xc:none -fill '#25d366' -draw 'circle 32,30 32,4' \
  -draw 'polygon 10,58 16,40 28,50' -fill white -draw 'roundrectangle 20,24 44,36 5,5' "$out/whats.png"
